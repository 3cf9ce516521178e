// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { choosePhotoFiles, saveTextFile } from './files';

const { createObjectURL, revokeObjectURL } = URL;

afterEach(() => {
  vi.useRealTimers();
  Object.assign(URL, { createObjectURL, revokeObjectURL });
});

describe('saveTextFile', () => {
  it('outside the shell offers a download and releases its address', async () => {
    vi.useFakeTimers();
    const createAddress = vi.fn((_blob: Blob) => 'blob:report');
    const releaseAddress = vi.fn();
    Object.assign(URL, { createObjectURL: createAddress, revokeObjectURL: releaseAddress });
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      expect(this.download).toBe('report.csv');
      expect(this.href).toBe('blob:report');
    });

    await expect(saveTextFile('report.csv', 'a,b\n', 'csv', 'CSV file', 'Save the report')).resolves.toBe('report.csv');
    expect(click).toHaveBeenCalledOnce();
    const blob = createAddress.mock.calls[0]![0];
    expect(blob.type).toBe('text/plain;charset=utf-8');
    expect(await blob.text()).toBe('a,b\n');
    vi.runAllTimers();
    expect(releaseAddress).toHaveBeenCalledWith('blob:report');
  });

  const exports = '/home/shop/.local/share/com.tolvane.desktop/exports';
  const runtimeInformation = async () => ({
    version: '0.1.0',
    dataDirectory: '/d',
    databasePath: '/d/tolvane.sqlite3',
    attachmentsDirectory: '/d/attachments',
    backupDirectory: '/d/backups',
    exportDirectory: exports,
    importDirectory: '/d/imports',
    logsDirectory: '/l',
    schemaVersion: 5,
  });

  it('inside the shell opens the titled save dialog in the exports folder and answers the path written', async () => {
    const invoke = installFakeBridge({
      runtime_information: runtimeInformation,
      'plugin:dialog|save': async () => '/home/shop/Documents/report.csv',
      'plugin:fs|write_text_file': async () => null,
    });
    await expect(saveTextFile('report.csv', 'a,b\n', 'csv', 'CSV file', 'Save the report')).resolves.toBe(
      '/home/shop/Documents/report.csv',
    );
    expect(invoke.mock.calls.slice(1)).toEqual([
      [
        'plugin:dialog|save',
        {
          options: {
            title: 'Save the report',
            defaultPath: `${exports}/report.csv`,
            filters: [{ name: 'CSV file', extensions: ['csv'] }],
          },
        },
      ],
      ['plugin:fs|write_text_file', { path: '/home/shop/Documents/report.csv', contents: 'a,b\n' }],
    ]);
  });

  it('passes the bare file name when the exports folder is unknown, so the shell starts in the documents', async () => {
    const invoke = installFakeBridge({
      'plugin:dialog|save': async () => '/home/shop/Documents/report.csv',
      'plugin:fs|write_text_file': async () => null,
    });
    await saveTextFile('report.csv', 'x', 'csv', 'CSV file', 'Save the report');
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|save', {
      options: { title: 'Save the report', defaultPath: 'report.csv', filters: [{ name: 'CSV file', extensions: ['csv'] }] },
    });
  });

  it('answers null and writes nothing when the dialog is cancelled', async () => {
    const invoke = installFakeBridge({ runtime_information: runtimeInformation, 'plugin:dialog|save': async () => null });
    await expect(saveTextFile('report.csv', 'x', 'csv', 'CSV file', 'Save the report')).resolves.toBeNull();
    expect(invoke.mock.calls.map(([command]) => command)).toEqual(['runtime_information', 'plugin:dialog|save']);
  });

  it('passes a refused write on to the caller', async () => {
    installFakeBridge({
      'plugin:dialog|save': async () => '/home/shop/report.csv',
      'plugin:fs|write_text_file': () => Promise.reject('Tolvane could not save that file.'),
    });
    await expect(saveTextFile('report.csv', 'x', 'csv', 'CSV file', 'Save the report')).rejects.toMatchObject({
      name: 'SentenceError',
      message: 'Tolvane could not save that file.',
    });
  });
});

describe('choosePhotoFiles', () => {
  it('answers an empty list at once outside the shell', async () => {
    await expect(choosePhotoFiles(true)).resolves.toEqual([]);
  });

  it.each([
    [true, ['/a.jpg', '/b.png'], ['/a.jpg', '/b.png'], 'Choose photos'],
    [false, '/a.jpg', ['/a.jpg'], 'Choose a photo'],
    [false, null, [], 'Choose a photo'],
  ])('with multiple=%s turns the answer %j into %j', async (multiple, answer, paths, title) => {
    const invoke = installFakeBridge({ 'plugin:dialog|open': async () => answer });
    await expect(choosePhotoFiles(multiple)).resolves.toEqual(paths);
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|open', {
      options: {
        multiple,
        directory: false,
        title,
        filters: [{ name: 'Images', extensions: ['jpg', 'jpeg', 'png', 'webp', 'gif'] }],
      },
    });
  });
});
