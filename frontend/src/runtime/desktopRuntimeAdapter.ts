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

  async chooseRestoreFile() {
    const chosen = await openFileDialog({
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
