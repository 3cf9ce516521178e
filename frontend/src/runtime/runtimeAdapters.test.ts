// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { DemoRuntimeAdapter } from './demoRuntimeAdapter';
import { DesktopRuntimeAdapter } from './desktopRuntimeAdapter';

const manifest = {
  format: 'tolvane-backup',
  format_version: 1,
  archive_id: 'arch-1',
  created_at_unix_ms: 1741165200000,
  application_version: '0.1.0',
  schema_version: 5,
  sqlite_application_id: 1414485580,
  database_filename: 'tolvane.sqlite3',
  attachment_layout_version: 1,
  kind: 'manual',
  files: [{ path: 'tolvane.sqlite3' }, { path: 'attachments/a.jpg' }],
};

const created = {
  path: '/data/backups/a.tolvane-backup',
  archive_sha256: 'f'.repeat(64),
  archive_size_bytes: 4096,
  history_id: 12,
  manifest,
};

const manifestSummary = {
  format: 'tolvane-backup',
  formatVersion: 1,
  archiveId: 'arch-1',
  createdAtUnixMs: 1741165200000,
  applicationVersion: '0.1.0',
  schemaVersion: 5,
  kind: 'manual',
  fileCount: 2,
};

const historyEntry = {
  id: 3,
  kind: 'automatic',
  status: 'failed',
  archive_path: null,
  schema_version: 5,
  started_at_unix_ms: 1000,
  failure_message: 'Disk full',
};

describe('DesktopRuntimeAdapter', () => {
  it('reads the snake_case backup answer into the page form', async () => {
    const invoke = installFakeBridge({ create_backup: async () => created });
    await expect(new DesktopRuntimeAdapter().createBackup()).resolves.toEqual({
      path: '/data/backups/a.tolvane-backup',
      archiveSha256: 'f'.repeat(64),
      archiveSizeBytes: 4096,
      historyId: 12,
      manifest: manifestSummary,
    });
    expect(invoke).toHaveBeenCalledWith('create_backup', { kind: 'manual' });
  });

  it('leaves absent optional fields out and keeps the native order of the history', async () => {
    const invoke = installFakeBridge({ list_backups: async () => [historyEntry, { ...historyEntry, id: 2, status: 'completed', failure_message: undefined, completed_at_unix_ms: 2000 }] });
    const history = await new DesktopRuntimeAdapter().listBackups();
    expect(invoke).toHaveBeenCalledWith('list_backups', { limit: 100 });
    expect(history).toEqual([
      { id: 3, kind: 'automatic', status: 'failed', schemaVersion: 5, startedAtUnixMs: 1000, failureMessage: 'Disk full' },
      { id: 2, kind: 'automatic', status: 'completed', schemaVersion: 5, startedAtUnixMs: 1000, completedAtUnixMs: 2000 },
    ]);
  });

  it.each([
    ['a kind outside the backup kinds', [{ ...historyEntry, kind: 'weekly' }], 'Tolvane received an unknown backup type.'],
    ['an answer that is not a list', { items: [] }, 'Tolvane received invalid backup history.'],
    ['a text archive size', [{ ...historyEntry, archive_size_bytes: '4096' }], 'Tolvane received an invalid archiveSizeBytes value.'],
    ['an entry that is not a record', ['backup'], 'Tolvane received an invalid backup history response.'],
  ])('fails the whole history on %s', async (_case, answer, sentence) => {
    installFakeBridge({ list_backups: async () => answer });
    await expect(new DesktopRuntimeAdapter().listBackups(5)).rejects.toThrow(sentence);
  });

  it.each([
    [true, true],
    ['true', false],
    [undefined, false],
  ])('reads history_recorded %j as %s', async (recorded, expected) => {
    const invoke = installFakeBridge({
      restore_backup: async () => ({
        restored_from: '/x.tolvane-backup',
        restored_manifest: manifest,
        safety_backup: { ...created, manifest: { ...manifest, kind: 'pre_restore' } },
        history_recorded: recorded,
      }),
    });
    const outcome = await new DesktopRuntimeAdapter().restoreBackup('/x.tolvane-backup');
    expect(invoke).toHaveBeenCalledWith('restore_backup', { archivePath: '/x.tolvane-backup' });
    expect(outcome.historyRecorded).toBe(expected);
    expect(outcome.restoredManifest).toEqual(manifestSummary);
    expect(outcome.safetyBackup.manifest.kind).toBe('pre_restore');
  });

  it('fails a restore whose manifest is missing with the manifest sentence', async () => {
    installFakeBridge({ restore_backup: async () => ({ restored_from: '/x', safety_backup: created, history_recorded: true }) });
    await expect(new DesktopRuntimeAdapter().restoreBackup('/x')).rejects.toThrow('Tolvane received an invalid backup manifest response.');
  });

  it('passes a native refusal on with its sentence', async () => {
    installFakeBridge({ create_backup: () => Promise.reject('Another backup or restore is already running. Please wait and try again.') });
    await expect(new DesktopRuntimeAdapter().createBackup('pre_import')).rejects.toMatchObject({
      name: 'SentenceError',
      message: 'Another backup or restore is already running. Please wait and try again.',
    });
  });

  const backupFilter = [{ name: 'Tolvane backup', extensions: ['tolvane-backup'] }];
  const information = {
    version: '0.1.0',
    data_directory: '/home/shop/.local/share/com.tolvane.desktop',
    database_path: '/home/shop/.local/share/com.tolvane.desktop/tolvane.sqlite3',
    attachments_directory: '/home/shop/.local/share/com.tolvane.desktop/attachments',
    backup_directory: '/home/shop/.local/share/com.tolvane.desktop/backups',
    export_directory: '/home/shop/.local/share/com.tolvane.desktop/exports',
    import_directory: '/home/shop/.local/share/com.tolvane.desktop/imports',
    logs_directory: '/home/shop/.local/state/com.tolvane.desktop/logs',
    schema_version: 5,
  };

  it.each([
    ['/data/backups/x.tolvane-backup', '/data/backups/x.tolvane-backup'],
    [null, undefined],
  ])('chooses a restore file in the backups folder: dialog answer %j gives %j', async (answer, path) => {
    const invoke = installFakeBridge({ runtime_information: async () => information, 'plugin:dialog|open': async () => answer });
    await expect(new DesktopRuntimeAdapter().chooseRestoreFile()).resolves.toBe(path);
    expect(invoke).toHaveBeenLastCalledWith('plugin:dialog|open', {
      options: {
        title: 'Choose a backup to restore',
        defaultPath: '/home/shop/.local/share/com.tolvane.desktop/backups',
        multiple: false,
        directory: false,
        filters: backupFilter,
      },
    });
  });

  it('opens the restore chooser on the newest completed backup, passing over failed ones', async () => {
    const completed = (id: number, path: string, started: number) => ({
      id,
      kind: 'manual',
      status: 'completed',
      archive_path: path,
      schema_version: 5,
      started_at_unix_ms: started,
      completed_at_unix_ms: started + 10,
    });
    const invoke = installFakeBridge({
      runtime_information: async () => information,
      list_backups: async () => [
        historyEntry,
        completed(2, '/data/backups/Tolvane-2000-b.tolvane-backup', 2000),
        completed(1, '/data/backups/Tolvane-1000-a.tolvane-backup', 1000),
      ],
      'plugin:dialog|open': async () => null,
    });
    await new DesktopRuntimeAdapter().chooseRestoreFile();
    expect(invoke).toHaveBeenLastCalledWith('plugin:dialog|open', {
      options: {
        title: 'Choose a backup to restore',
        defaultPath: '/data/backups/Tolvane-2000-b.tolvane-backup',
        multiple: false,
        directory: false,
        filters: backupFilter,
      },
    });
  });

  it('still opens the restore chooser, titled, when the backups folder is not known', async () => {
    const invoke = installFakeBridge({ 'plugin:dialog|open': async () => '/media/usb/x.tolvane-backup' });
    await expect(new DesktopRuntimeAdapter().chooseRestoreFile()).resolves.toBe('/media/usb/x.tolvane-backup');
    expect(invoke).toHaveBeenLastCalledWith('plugin:dialog|open', {
      options: { title: 'Choose a backup to restore', multiple: false, directory: false, filters: backupFilter },
    });
  });

  it('opens a folder through the shell', async () => {
    const invoke = installFakeBridge({ 'plugin:opener|open_path': async () => null });
    await new DesktopRuntimeAdapter().openFolder('/data/logs');
    expect(invoke).toHaveBeenCalledWith('plugin:opener|open_path', { path: '/data/logs' });
  });
});

describe('DemoRuntimeAdapter', () => {
  const clock = () => new Date('2025-03-05T15:00:00.000Z');

  it('numbers simulated backups and keeps them newest first', async () => {
    const adapter = new DemoRuntimeAdapter({ clock });
    const first = await adapter.createBackup();
    const second = await adapter.createBackup('pre_import');
    expect([first.archiveSizeBytes, second.archiveSizeBytes]).toEqual([2_400_001, 2_400_002]);
    expect(second).toMatchObject({
      path: 'Demo-Tolvane-2025-03-05-2.tolvane-backup',
      historyId: 2,
      manifest: { archiveId: 'demo-archive-2', kind: 'pre_import', applicationVersion: '0.1.0-demo', schemaVersion: 3, fileCount: 5 },
    });
    expect(second.archiveSha256.endsWith('-2')).toBe(true);
    const history = await adapter.listBackups();
    expect(history.map((entry) => [entry.id, entry.kind, entry.status])).toEqual([
      [2, 'pre_import', 'completed'],
      [1, 'manual', 'completed'],
    ]);
    expect(await adapter.listBackups(1)).toHaveLength(1);
    expect(await adapter.listBackups(-3)).toEqual([]);
  });

  it('simulates a restore with two counter values and a safety backup at the front', async () => {
    const adapter = new DemoRuntimeAdapter({ clock });
    const outcome = await adapter.restoreBackup('Demo.tolvane-backup');
    expect(outcome).toMatchObject({
      restoredFrom: 'Demo.tolvane-backup',
      historyRecorded: true,
      restoredManifest: { archiveId: 'demo-archive-1', kind: 'manual' },
      safetyBackup: { historyId: 2, manifest: { kind: 'pre_restore' } },
    });
    expect((await adapter.listBackups()).map((entry) => entry.id)).toEqual([2]);
    expect((await adapter.createBackup()).historyId).toBe(3);
  });

  it('answers copies, so callers cannot change its history', async () => {
    const adapter = new DemoRuntimeAdapter({ clock });
    await adapter.createBackup();
    const [entry] = await adapter.listBackups();
    entry!.status = 'failed';
    expect((await adapter.listBackups())[0]!.status).toBe('completed');
    expect(await adapter.chooseRestoreFile()).toBeUndefined();
    expect(await new DemoRuntimeAdapter({ restoreFile: 'x.tolvane-backup' }).chooseRestoreFile()).toBe('x.tolvane-backup');
  });
});
