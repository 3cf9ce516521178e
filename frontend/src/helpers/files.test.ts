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

    await expect(saveTextFile('report.csv', 'a,b\n', 'csv', 'CSV file')).resolves.toBe(true);
    expect(click).toHaveBeenCalledOnce();
    const blob = createAddress.mock.calls[0]![0];
    expect(blob.type).toBe('text/plain;charset=utf-8');
    expect(await blob.text()).toBe('a,b\n');
    vi.runAllTimers();
    expect(releaseAddress).toHaveBeenCalledWith('blob:report');
  });

  it('inside the shell writes the chosen file through the save dialog', async () => {
    const invoke = installFakeBridge({
      'plugin:dialog|save': async () => '/home/shop/report.csv',
      'plugin:fs|write_text_file': async () => null,
    });
    await expect(saveTextFile('report.csv', 'a,b\n', 'csv', 'CSV file')).resolves.toBe(true);
    expect(invoke.mock.calls).toEqual([
      ['plugin:dialog|save', { options: { defaultPath: 'report.csv', filters: [{ name: 'CSV file', extensions: ['csv'] }] } }],
      ['plugin:fs|write_text_file', { path: '/home/shop/report.csv', contents: 'a,b\n' }],
    ]);
  });

  it('answers false and writes nothing when the dialog is cancelled', async () => {
    const invoke = installFakeBridge({ 'plugin:dialog|save': async () => null });
    await expect(saveTextFile('report.csv', 'x', 'csv', 'CSV file')).resolves.toBe(false);
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it('passes a refused write on to the caller', async () => {
    installFakeBridge({
      'plugin:dialog|save': async () => '/home/shop/report.csv',
      'plugin:fs|write_text_file': () => Promise.reject('Tolvane could not save that file.'),
    });
    await expect(saveTextFile('report.csv', 'x', 'csv', 'CSV file')).rejects.toMatchObject({ name: 'SentenceError', message: 'Tolvane could not save that file.' });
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
