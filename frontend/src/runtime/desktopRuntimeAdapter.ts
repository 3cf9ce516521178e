import { readBackupCreated, readBackupHistory, readRestoreOutcome, type BackupKind } from './backupRecords';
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

  async createBackup(kind: BackupKind = 'manual') {
    return readBackupCreated(await invokeCommand('create_backup', { kind }));
  }

  async listBackups(limit = 100) {
    return readBackupHistory(await invokeCommand('list_backups', { limit }));
  }

  /** The chooser starts in the shop's backups folder, a hidden folder the user would not find alone. */
  async chooseRestoreFile() {
    const backups = await this.runtimeInformation().then(
      (information) => information.backupDirectory,
      () => undefined, // the shell then starts in the user's documents
    );
    const chosen = await openFileDialog({
      title: 'Choose a backup to restore',
      ...(backups === undefined ? {} : { defaultPath: backups }),
      multiple: false,
      directory: false,
      filters: [{ name: 'Tolvane backup', extensions: ['tolvane-backup'] }],
    });
    return typeof chosen === 'string' ? chosen : undefined;
  }

  async restoreBackup(archivePath: string) {
    return readRestoreOutcome(await invokeCommand('restore_backup', { archivePath }));
  }

  openFolder(path: string) {
    return openPath(path);
  }
}
