import { readBackupActivity, readBackupCreated, readBackupHistory, readRestoreOutcome, type BackupKind } from './backupRecords';
import { invokeCommand } from './bridge';
import type { RuntimeAdapter } from './runtimeAdapter';
import { readRuntimeInformation } from './runtimeInformation';
import { openFileDialog, openPath } from './shellCommands';

/**
 * The runtime adapter of the desktop shell. Every answer is read and checked
 * before it is handed on; a native failure rejects with the native sentence.
 */
export class DesktopRuntimeAdapter implements RuntimeAdapter {
  readonly environment = 'native';
  readonly label = 'Tolvane local data';

  async runtimeInformation() {
    return readRuntimeInformation(await invokeCommand('runtime_information'));
  }

  async createBackup(kind: BackupKind = 'manual', importFile?: string) {
    const args = importFile === undefined ? { kind } : { kind, sourceFilename: importFile };
    return readBackupCreated(await invokeCommand('create_backup', args));
  }

  async listBackups(limit = 100) {
    return readBackupHistory(await invokeCommand('list_backups', { limit }));
  }

  async backupStatus() {
    return readBackupActivity(await invokeCommand('backup_status', {}));
  }

  /**
   * The chooser opens on the shop's newest completed backup, selected, so Open
   * or Enter pressed at once never restores an older one; without one it
   * starts in the backups folder, a hidden folder the user would not find alone.
   */
  async chooseRestoreFile() {
    const start = await this.restoreChooserStart();
    const chosen = await openFileDialog({
      title: 'Choose a backup to restore',
      ...(start === undefined ? {} : { defaultPath: start }),
      multiple: false,
      directory: false,
      filters: [{ name: 'Tolvane backup', extensions: ['tolvane-backup'] }],
    });
    return typeof chosen === 'string' ? chosen : undefined;
  }

  private async restoreChooserStart(): Promise<string | undefined> {
    // The history lists the newest first; one that cannot be read selects nothing.
    const newest = await this.listBackups().then(
      (history) => history.find((entry) => entry.status === 'completed' && entry.archivePath !== undefined)?.archivePath,
      () => undefined,
    );
    if (newest !== undefined) return newest;
    return this.runtimeInformation().then(
      (information) => information.backupDirectory,
      () => undefined, // the shell then starts in the user's documents
    );
  }

  async restoreBackup(archivePath: string) {
    return readRestoreOutcome(await invokeCommand('restore_backup', { archivePath }));
  }

  openFolder(path: string) {
    return openPath(path);
  }
}
