// Runtime information, backups, restore and folders, as the settings screens
// reach them: the native commands in the desktop shell, a simulation in a
// plain browser.
import type { BackupActivity, BackupCreated, BackupHistoryEntry, BackupKind, RestoreOutcome } from './backupRecords';
import type { RuntimeInformation } from './runtimeInformation';

export interface RuntimeAdapter {
  environment: 'native' | 'demo';
  label: string;
  runtimeInformation(): Promise<RuntimeInformation>;
  /** A pre-import backup names its import's file, so that an import the window's closing kept from running is told later. */
  createBackup(kind?: BackupKind, importFile?: string): Promise<BackupCreated>;
  listBackups(limit?: number): Promise<BackupHistoryEntry[]>;
  /** Whether a backup or restore runs now, started on this screen or anywhere else in the program. */
  backupStatus(): Promise<BackupActivity>;
  chooseRestoreFile(): Promise<string | undefined>;
  restoreBackup(archivePath: string): Promise<RestoreOutcome>;
  openFolder(path: string): Promise<void>;
}
