// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { type BackupActivity, type BackupCreated, type BackupHistoryEntry, noBackupActivity, type RestoreOutcome } from '../../runtime/backupRecords';
import { DemoRuntimeAdapter } from '../../runtime/demoRuntimeAdapter';
import type { RuntimeAdapter } from '../../runtime/runtimeAdapter';
import type { RuntimeInformation } from '../../runtime/runtimeInformation';
import { BackupManager, type BackupManagerProps } from './BackupManager';
import { restartTolvane } from './restartTolvane';
import { backupStatusPollMs } from './useBackupActivity';
import { SentenceError } from '../../helpers/failureSentence';

vi.mock('./restartTolvane', () => ({ restartTolvane: vi.fn() }));

const paths: RuntimeInformation = {
  version: '1.4.0',
  dataDirectory: '/home/shop/.local/share/tolvane',
  databasePath: '/home/shop/.local/share/tolvane/tolvane.sqlite3',
  attachmentsDirectory: '/home/shop/.local/share/tolvane/attachments',
  backupDirectory: '/home/shop/.local/share/tolvane/backups',
  exportDirectory: '/home/shop/.local/share/tolvane/exports',
  importDirectory: '/home/shop/.local/share/tolvane/imports',
  logsDirectory: '/home/shop/.local/state/tolvane/logs',
  schemaVersion: 7,
};

const chosenArchive = '/media/usb/tolvane-2025-03-10.tolvane-backup';

function archive(path: string, kind: BackupCreated['manifest']['kind']): BackupCreated {
  return {
    path,
    archiveSha256: 'a'.repeat(64),
    archiveSizeBytes: 1536,
    historyId: 9,
    manifest: {
      format: 'tolvane-backup',
      formatVersion: 1,
      archiveId: 'archive-9',
      createdAtUnixMs: Date.UTC(2025, 2, 10, 15),
      applicationVersion: '1.4.0',
      schemaVersion: 7,
      kind,
      fileCount: 3,
    },
  };
}

const restored: RestoreOutcome = {
  restoredFrom: chosenArchive,
  restoredManifest: archive(chosenArchive, 'manual').manifest,
  safetyBackup: archive('/home/shop/.local/share/tolvane/backups/pre-restore-1.tolvane-backup', 'pre_restore'),
  historyRecorded: true,
};

/** A desktop adapter whose native calls answer at once; a test overrides the ones it is about. */
function nativeAdapter(overrides: Partial<RuntimeAdapter> = {}): RuntimeAdapter {
  return {
    environment: 'native',
    label: 'Tolvane local data',
    runtimeInformation: vi.fn(async () => paths),
    createBackup: vi.fn(async () => archive(`${paths.backupDirectory}/manual-1.tolvane-backup`, 'manual')),
    listBackups: vi.fn(async (): Promise<BackupHistoryEntry[]> => []),
    backupStatus: vi.fn(async (): Promise<BackupActivity> => noBackupActivity),
    chooseRestoreFile: vi.fn(async (): Promise<string | undefined> => chosenArchive),
    restoreBackup: vi.fn(async () => restored),
    openFolder: vi.fn(async () => {}),
    ...overrides,
  };
}

function renderManager(props: Partial<BackupManagerProps> = {}) {
  const onSavePreferences = vi.fn(async () => ({ durable: true }));
  const all: BackupManagerProps = {
    runtimeAdapter: nativeAdapter(),
    schedule: 'daily',
    generations: 14,
    preferencesDurable: true,
    onSavePreferences,
    ...props,
  };
  render(<BackupManager {...all} />);
  return all;
}

const button = (name: string) => screen.getByRole('button', { name });

/** Waits until the history has answered, so the cards are at rest. */
async function settled() {
  await screen.findByRole('button', { name: 'Refresh', disabled: false } as never);
}

async function openRestoreDialog() {
  button('Restore Backup').focus();
  fireEvent.click(button('Restore Backup'));
  return screen.findByRole('dialog', { name: 'Restore this Tolvane backup?' });
}

beforeEach(() => {
  vi.mocked(restartTolvane).mockReset();
});

describe('BackupManager with the demo adapter', () => {
  it('simulates a backup, a folder and a restore with the demo wording', async () => {
    const adapter = new DemoRuntimeAdapter({
      clock: () => new Date('2025-03-12T20:30:00Z'),
      restoreFile: 'Demo-Tolvane-2025-03-01-1.tolvane-backup',
    });
    renderManager({ runtimeAdapter: adapter, preferencesDurable: false });
    expect(screen.getByText('Actions below are safe simulations, not real backups.')).toBeTruthy();
    expect(screen.getByText('Demo backup adapter — no files are changed')).toBeTruthy();
    expect(screen.getByText('Not active on this computer')).toBeTruthy();
    expect(await screen.findByText('No backup history yet')).toBeTruthy();

    fireEvent.click(button('Create Backup Now'));
    expect(await screen.findByText('Demo completed: Demo-Tolvane-2025-03-12-1.tolvane-backup. No archive was written.')).toBeTruthy();
    const row = await screen.findByRole('row', { name: /Manual/ });
    expect(within(row).getAllByRole('cell').map((cell) => cell.textContent)).toEqual([
      expect.stringMatching(/^Mar 12, 2025/),
      'Manual',
      'completed',
      '2.29 MB',
      'v3',
    ]);

    fireEvent.click(button('Open Backup Folder'));
    expect(await screen.findByText('Demo Mode has no folder to open; installed Tolvane will open it here.')).toBeTruthy();
    fireEvent.click(button('Dismiss backup message'));
    expect(screen.queryByRole('status', { name: /Demo Mode has no folder/ })).toBeNull();

    const dialog = await openRestoreDialog();
    fireEvent.click(within(dialog).getByRole('checkbox'));
    fireEvent.change(within(dialog).getByLabelText('Type RESTORE to confirm'), { target: { value: 'restore' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Restore and restart' }));
    expect(await screen.findByText('Demo restore completed. No business data was changed.')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(await screen.findByRole('row', { name: /Before restore/ })).toBeTruthy();
  });
});

describe('a backup running while the screen shows', () => {
  const historyRow = (id: number): BackupHistoryEntry => ({
    id,
    kind: 'automatic',
    status: 'completed',
    archivePath: `${paths.backupDirectory}/auto-${id}.tolvane-backup`,
    archiveSizeBytes: 2048,
    schemaVersion: 7,
    startedAtUnixMs: Date.UTC(2025, 2, 10, 15),
    completedAtUnixMs: Date.UTC(2025, 2, 10, 15),
  });

  it('shows a backup started elsewhere with how far it is, then its history row, and drops a refusal it caused', async () => {
    vi.useFakeTimers();
    try {
      let status: BackupActivity = { running: true, kind: 'automatic', stage: 'copying_database', bytesDone: 0, bytesTotal: 0 };
      let history = [historyRow(1)];
      const adapter = nativeAdapter({
        backupStatus: vi.fn(async () => status),
        listBackups: vi.fn(async () => history),
        createBackup: vi.fn(async () => {
          throw new SentenceError('Another backup or restore is already running. Please wait and try again.');
        }),
      });
      renderManager({ runtimeAdapter: adapter });
      await act(() => vi.advanceTimersByTimeAsync(0));
      const create = screen.getByRole('button', { name: 'Create Backup Now' });
      expect(create).toHaveProperty('disabled', true);
      expect(screen.getByRole('button', { name: 'Restore Backup' })).toHaveProperty('disabled', true);
      expect(screen.getByText('Backup running · Automatic')).toBeTruthy();
      expect(screen.getByText('Copying the shop database…')).toBeTruthy();

      status = { running: true, kind: 'automatic', stage: 'packing', bytesDone: 3 * 1024 * 1024, bytesTotal: 12 * 1024 * 1024 };
      await act(() => vi.advanceTimersByTimeAsync(backupStatusPollMs));
      expect(screen.getByText('Packing the database and files: 25% (3.00 MB of 12.0 MB)')).toBeTruthy();
      expect(screen.getByRole('progressbar', { name: 'Backup progress' }).getAttribute('value')).toBe('0.25');

      // Pressed in the instant before the screen learnt of the backup.
      status = { running: false, bytesDone: 0, bytesTotal: 0 };
      await act(() => vi.advanceTimersByTimeAsync(backupStatusPollMs));
      status = { running: true, bytesDone: 0, bytesTotal: 0 };
      fireEvent.click(screen.getByRole('button', { name: 'Create Backup Now' }));
      await act(() => vi.advanceTimersByTimeAsync(backupStatusPollMs));
      expect(screen.getByRole('alert').textContent).toContain('Another backup or restore is already running.');
      expect(screen.getByText('A backup or restore is running')).toBeTruthy();

      history = [historyRow(2), historyRow(1)];
      status = { running: false, bytesDone: 0, bytesTotal: 0 };
      await act(() => vi.advanceTimersByTimeAsync(backupStatusPollMs));
      expect(screen.queryByRole('alert')).toBeNull();
      expect(screen.queryByRole('progressbar')).toBeNull();
      expect(screen.getByRole('button', { name: 'Create Backup Now' })).toHaveProperty('disabled', false);
      expect(within(screen.getByRole('table', { name: 'Tolvane backup history' })).getAllByRole('row')).toHaveLength(3);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('backup preferences', () => {
  it('refuses generations outside 2 to 365 and saves those inside with the answered durability', async () => {
    const { onSavePreferences } = renderManager();
    await settled();
    expect(screen.getByText('Automatic backups active')).toBeTruthy();
    const generations = screen.getByLabelText('Historical generations to keep');
    const refused = 'Backup generations must be a whole number from 2 to 365.';

    for (const text of ['1', '366', '']) {
      fireEvent.change(generations, { target: { value: text } });
      expect(screen.getByText('Changes not saved')).toBeTruthy();
      fireEvent.click(button('Save backup preferences'));
      expect(screen.getByRole('alert').textContent).toBe(refused);
    }
    expect(onSavePreferences).not.toHaveBeenCalled();

    fireEvent.change(screen.getByLabelText('Automatic schedule'), { target: { value: 'daily_and_on_exit' } });
    for (const text of ['2', '365']) {
      fireEvent.change(generations, { target: { value: text } });
      fireEvent.click(button('Save backup preferences'));
      expect(await screen.findByText('Backup preferences saved to this computer.')).toBeTruthy();
      expect(onSavePreferences).toHaveBeenLastCalledWith({ schedule: 'daily_and_on_exit', generations: Number(text) });
      expect(screen.getByText(`Tolvane will keep ${text} historical generations.`)).toBeTruthy();
    }
  });

  it('says a session-only save is not active, and keeps a failed save unsaved', async () => {
    const onSavePreferences = vi
      .fn<BackupManagerProps['onSavePreferences']>()
      .mockResolvedValueOnce({ durable: false })
      .mockRejectedValueOnce(undefined);
    renderManager({ onSavePreferences });
    await settled();

    fireEvent.click(button('Save backup preferences'));
    expect(await screen.findByText('Demo preference saved for this session only. Automatic backups are not active.')).toBeTruthy();
    expect(screen.getByText('Not active on this computer')).toBeTruthy();

    fireEvent.click(button('Save backup preferences'));
    expect((await screen.findByRole('alert')).textContent).toBe('Tolvane could not save backup preferences.');
    expect(screen.getByText('Changes not saved')).toBeTruthy();
  });
});

describe('the restore dialog', () => {
  it('holds the focus, asks for the tick and the word, and closes on Escape', async () => {
    renderManager();
    await settled();
    const dialog = await openRestoreDialog();
    expect(within(dialog).getByText('HIGH-IMPACT ACTION')).toBeTruthy();
    expect(within(dialog).getByText(chosenArchive)).toBeTruthy();
    const confirmation = within(dialog).getByLabelText('Type RESTORE to confirm');
    expect(document.activeElement).toBe(confirmation);
    expect(confirmation.getAttribute('autocomplete')).toBe('off');

    const restore = within(dialog).getByRole('button', { name: 'Restore and restart' }) as HTMLButtonElement;
    fireEvent.change(confirmation, { target: { value: 'RESTORE' } });
    expect(restore.disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole('checkbox', { name: 'I understand current data will be replaced after a safety backup is created.' }));
    expect(restore.disabled).toBe(false);
    fireEvent.change(confirmation, { target: { value: 'RESTORED' } });
    expect(restore.disabled).toBe(true);

    // Tab from the last control comes back to the first one inside the dialog.
    restore.focus();
    within(dialog).getByRole('button', { name: 'Keep current data' }).focus();
    fireEvent.keyDown(document, { key: 'Tab' });
    expect(dialog.contains(document.activeElement)).toBe(true);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(button('Restore Backup'));
  });

  it('cannot be dismissed while the restore runs, shows each of its steps and how far it is, and stays open with the failure', async () => {
    let fail: (reason: unknown) => void = () => {};
    const restoreBackup = vi.fn(() => new Promise<RestoreOutcome>((_, reject) => (fail = reject)));
    let status: BackupActivity = noBackupActivity;
    renderManager({ runtimeAdapter: nativeAdapter({ restoreBackup, backupStatus: vi.fn(async () => status) }) });
    await settled();
    const dialog = await openRestoreDialog();
    fireEvent.click(within(dialog).getByRole('checkbox'));
    fireEvent.change(within(dialog).getByLabelText('Type RESTORE to confirm'), { target: { value: ' restore ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Restore and restart' }));

    expect(restoreBackup).toHaveBeenCalledWith(chosenArchive);
    expect(within(dialog).getByRole('button', { name: 'Restoring safely…' })).toHaveProperty('disabled', true);
    expect(within(dialog).getByRole('button', { name: 'Keep current data' })).toHaveProperty('disabled', true);
    expect(within(dialog).getByRole('button', { name: 'Cancel restore' })).toHaveProperty('disabled', true);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.getByRole('dialog')).toBe(dialog);

    const mebibytes = (count: number) => count * 1024 * 1024;
    const steps: [BackupActivity, string, string | null][] = [
      [
        { running: true, restoreStep: 'reading_archive', bytesDone: mebibytes(3), bytesTotal: mebibytes(12) },
        'Step 1 of 5: Reading and checking the backup: 25% (3.00 MB of 12.0 MB)',
        '0.25',
      ],
      [{ running: true, restoreStep: 'checking_restored_copy', bytesDone: 0, bytesTotal: 0 }, 'Step 2 of 5: Checking the restored copy of the shop database…', null],
      [
        { running: true, restoreStep: 'safety_backup', kind: 'pre_restore', stage: 'packing', bytesDone: mebibytes(6), bytesTotal: mebibytes(12) },
        'Step 3 of 5: Safety backup of the current data · Packing the database and files: 50% (6.00 MB of 12.0 MB)',
        '0.5',
      ],
      [{ running: true, restoreStep: 'swapping', bytesDone: 0, bytesTotal: 0 }, 'Step 4 of 5: Putting the restored data in place…', null],
      [{ running: true, restoreStep: 'checking_installed_copy', bytesDone: 0, bytesTotal: 0 }, 'Step 5 of 5: Checking the restored shop database in place…', null],
    ];
    for (const [activity, sentence, barValue] of steps) {
      status = activity;
      await within(dialog).findByText(sentence);
      expect(within(dialog).getByRole('progressbar', { name: 'Backup progress' }).getAttribute('value')).toBe(barValue);
    }

    await act(async () => fail(''));
    expect(within(dialog).getByRole('alert').textContent).toBe(
      'The restore did not complete. The current shop data was not intentionally changed.',
    );
    expect(within(dialog).getByRole('button', { name: 'Restore and restart' })).toHaveProperty('disabled', false);
  });

  it('after a desktop restore covers the page until Tolvane restarts', async () => {
    const onRestoreComplete = vi.fn();
    vi.mocked(restartTolvane).mockRejectedValueOnce('').mockResolvedValueOnce(undefined);
    renderManager({ onRestoreComplete });
    await settled();
    const dialog = await openRestoreDialog();
    fireEvent.click(within(dialog).getByRole('checkbox'));
    fireEvent.change(within(dialog).getByLabelText('Type RESTORE to confirm'), { target: { value: 'RESTORE' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Restore and restart' }));

    const layer = await screen.findByRole('alertdialog', {
      name: `Restore complete. Tolvane first protected the previous data in ${restored.safetyBackup.path}. Restart Tolvane before resuming work.`,
    });
    expect(onRestoreComplete).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();
    // Everything but the layer is out of reach: no card button can be pressed or focused.
    // The layer marks the rest once its effects have run, which can follow its first paint.
    await waitFor(() => expect(button('Create Backup Now').closest('[inert]')).not.toBeNull());
    const restart = within(layer).getByRole('button', { name: 'Restart now' });
    expect(document.activeElement).toBe(restart);

    fireEvent.click(restart);
    expect((await within(layer).findByRole('alert')).textContent).toBe('Tolvane could not restart. Please try again.');
    fireEvent.click(restart);
    expect(restartTolvane).toHaveBeenCalledTimes(2);
  });
});

describe('failures', () => {
  it.each([
    ['create', { createBackup: vi.fn(() => Promise.reject('')) }, 'Create Backup Now', 'Tolvane could not create the backup.'],
    [
      'create, busy',
      { createBackup: vi.fn(() => Promise.reject(new SentenceError('Another backup or restore is already running. Please wait and try again.'))) },
      'Create Backup Now',
      'Another backup or restore is already running. Please wait and try again.',
    ],
    ['choose', { chooseRestoreFile: vi.fn(() => Promise.reject(new Error(''))) }, 'Restore Backup', 'Tolvane could not open the backup chooser.'],
    ['open folder', { openFolder: vi.fn(() => Promise.reject(undefined)) }, 'Open Backup Folder', 'Tolvane could not open that folder.'],
  ] as const)('%s shows its sentence and frees the buttons', async (_, overrides, label, sentence) => {
    renderManager({ runtimeAdapter: nativeAdapter(overrides), runtimeInformation: paths });
    await settled();
    fireEvent.click(button(label));
    expect((await screen.findByRole('alert')).textContent).toBe(sentence);
    for (const name of ['Create Backup Now', 'Open Backup Folder', 'Restore Backup']) {
      expect(button(name)).toHaveProperty('disabled', false);
    }
  });

  it('reports unreadable paths and history, and keeps the folder closed without paths', async () => {
    renderManager({
      runtimeAdapter: nativeAdapter({
        runtimeInformation: vi.fn(() => Promise.reject('')),
        listBackups: vi.fn(() => Promise.reject(new SentenceError('Tolvane could not load backup history. Please try again.'))),
      }),
    });
    await waitFor(() =>
      expect(screen.getAllByRole('alert').map((alert) => alert.textContent).sort()).toEqual([
        'Tolvane could not load backup history. Please try again.',
        'Tolvane could not load its data paths.',
      ]),
    );
    expect(button('Open Backup Folder')).toHaveProperty('disabled', true);
  });

  it('a cancelled chooser changes nothing', async () => {
    renderManager({ runtimeAdapter: nativeAdapter({ chooseRestoreFile: vi.fn(async () => undefined) }) });
    await settled();
    fireEvent.click(button('Restore Backup'));
    await screen.findByRole('button', { name: 'Restore Backup', disabled: false } as never);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('the backup history', () => {
  it('shows each entry in the adapter order with its type, status, size and schema', async () => {
    const entries: BackupHistoryEntry[] = [
      { id: 3, kind: 'automatic', status: 'failed', schemaVersion: 7, startedAtUnixMs: Date.UTC(2025, 2, 11, 14), failureMessage: 'Disk full' },
      {
        id: 2,
        kind: 'pre_import',
        status: 'completed',
        archivePath: `${paths.backupDirectory}/b.tolvane-backup`,
        archiveSizeBytes: 52_428_800,
        schemaVersion: 6,
        startedAtUnixMs: Date.UTC(2025, 2, 10, 14),
        completedAtUnixMs: Date.UTC(2025, 2, 10, 14, 1),
      },
    ];
    renderManager({ runtimeAdapter: nativeAdapter({ listBackups: vi.fn(async () => entries) }) });
    const table = await screen.findByRole('table', { name: 'Tolvane backup history' });
    const rows = within(table).getAllByRole('row').slice(1);
    expect(rows.map((row) => within(row).getAllByRole('cell').slice(1).map((cell) => cell.textContent))).toEqual([
      ['Automatic', 'failedDisk full', '—', 'v7'],
      ['Before import', 'completed', '50.0 MB', 'v6'],
    ]);
  });

  it('says which attachments a completed backup lacks, and marks a row stamped by a clock that ran ahead', async () => {
    const note = "1 attachment was missing and is not in the backup: Rex's photo \u2018front.jpg\u2019.";
    const entries: BackupHistoryEntry[] = [
      { id: 4, kind: 'automatic', status: 'completed', schemaVersion: 7, startedAtUnixMs: Date.UTC(2025, 2, 11, 14), failureMessage: note },
      { id: 1, kind: 'automatic', status: 'completed', schemaVersion: 7, startedAtUnixMs: Date.UTC(2026, 2, 11, 14), stampedAhead: true },
    ];
    const missing = { ...archive(`${paths.backupDirectory}/manual-2.tolvane-backup`, 'manual'), attachmentsNote: note };
    renderManager({
      runtimeAdapter: nativeAdapter({ listBackups: vi.fn(async () => entries), createBackup: vi.fn(async () => missing) }),
    });
    const table = await screen.findByRole('table', { name: 'Tolvane backup history' });
    const rows = within(table).getAllByRole('row').slice(1);
    expect(within(rows[0]!).getAllByRole('cell')[2]!.textContent).toBe(`completed${note}`);
    expect(within(rows[1]!).getAllByRole('cell')[0]!.textContent).toContain(
      "Later than now: the computer's clock was ahead when this backup was made.",
    );
    await settled();
    fireEvent.click(button('Create Backup Now'));
    expect(await screen.findByText(`Backed up. ${note}`)).toBeTruthy();
  });

  it('keeps the listed entries on screen while it loads them again', async () => {
    const entry: BackupHistoryEntry = { id: 1, kind: 'manual', status: 'completed', schemaVersion: 7, startedAtUnixMs: Date.UTC(2025, 2, 10, 14) };
    let answerAgain: (entries: BackupHistoryEntry[]) => void = () => {};
    const listBackups = vi
      .fn<RuntimeAdapter['listBackups']>()
      .mockResolvedValueOnce([entry])
      .mockImplementationOnce(() => new Promise((resolve) => (answerAgain = resolve)));
    renderManager({ runtimeAdapter: nativeAdapter({ listBackups }) });
    const table = await screen.findByRole('table', { name: 'Tolvane backup history' });

    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await waitFor(() => expect(listBackups).toHaveBeenCalledTimes(2));
    expect(table.isConnected).toBe(true);
    expect(within(table).getAllByRole('row')).toHaveLength(2);

    await act(async () => answerAgain([{ ...entry, id: 2 }, entry]));
    expect(within(screen.getByRole('table', { name: 'Tolvane backup history' })).getAllByRole('row')).toHaveLength(3);
  });
});
