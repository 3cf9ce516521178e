import { type BackupCreated, type BackupHistoryEntry, type BackupKind, noBackupActivity, type RestoreOutcome } from './backupRecords';
import type { RuntimeAdapter } from './runtimeAdapter';
import type { RuntimeInformation } from './runtimeInformation';

export interface DemoRuntimeOptions {
  clock?: () => Date;
  runtimeInformation?: RuntimeInformation;
  restoreFile?: string;
}

const demoRuntimeInformation: RuntimeInformation = {
  version: '0.1.0-demo',
  dataDirectory: 'Demo Mode — no business data directory',
  databasePath: 'Demo Mode — in-memory database',
  attachmentsDirectory: 'Demo Mode — in-memory attachments',
  backupDirectory: 'Demo Mode — simulated backup folder',
  exportDirectory: 'Demo Mode — browser downloads',
  importDirectory: 'Demo Mode — selected files only',
  logsDirectory: 'Demo Mode — browser console',
  schemaVersion: 3,
};

/**
 * Simulated backups for a plain browser: records with believable shapes and a
 * history that lives as long as this object. No file and no data ever change.
 */
export class DemoRuntimeAdapter implements RuntimeAdapter {
  readonly environment = 'demo';
  readonly label = 'Demo backup adapter — no files are changed';

  private counter = 0;
  private history: BackupHistoryEntry[] = [];
  private readonly clock: () => Date;
  private readonly information: RuntimeInformation;
  private readonly restoreFile: string | undefined;

  constructor(options: DemoRuntimeOptions = {}) {
    this.clock = options.clock ?? (() => new Date());
    this.information = options.runtimeInformation ?? demoRuntimeInformation;
    this.restoreFile = options.restoreFile;
  }

  async runtimeInformation() {
    return { ...this.information };
  }

  async createBackup(kind: BackupKind = 'manual') {
    const record = this.makeArchive(kind);
    this.recordCompleted(record);
    return structuredClone(record);
  }

  async listBackups(limit = 100) {
    return structuredClone(this.history.slice(0, Math.max(0, limit)));
  }

  /** A simulated backup ends as it starts, so none is ever seen running. */
  async backupStatus() {
    return { ...noBackupActivity };
  }

  async chooseRestoreFile() {
    return this.restoreFile;
  }

  async restoreBackup(archivePath: string): Promise<RestoreOutcome> {
    const restored = this.makeArchive('manual');
    const safetyBackup = this.makeArchive('pre_restore');
    this.recordCompleted(safetyBackup);
    return {
      restoredFrom: archivePath,
      restoredManifest: restored.manifest,
      safetyBackup: structuredClone(safetyBackup),
      historyRecorded: true,
    };
  }

  async openFolder() {}

  private makeArchive(kind: BackupKind): BackupCreated {
    this.counter += 1;
    const now = this.clock();
    const day = now.toISOString().slice(0, 10);
    return {
      path: `Demo-Tolvane-${day}-${this.counter}.tolvane-backup`,
      archiveSha256: `demo-sha256-${this.counter}`,
      archiveSizeBytes: 2_400_000 + this.counter,
      historyId: this.counter,
      manifest: {
        format: 'tolvane-backup-demo',
        formatVersion: 1,
        archiveId: `demo-archive-${this.counter}`,
        createdAtUnixMs: now.getTime(),
        applicationVersion: this.information.version,
        schemaVersion: this.information.schemaVersion,
        kind,
        fileCount: 5,
      },
    };
  }

  private recordCompleted(record: BackupCreated) {
    const entry: BackupHistoryEntry = {
      id: record.historyId ?? this.counter,
      kind: record.manifest.kind,
      status: 'completed',
      archivePath: record.path,
      archiveSizeBytes: record.archiveSizeBytes,
      sha256: record.archiveSha256,
      schemaVersion: record.manifest.schemaVersion,
      startedAtUnixMs: record.manifest.createdAtUnixMs,
      completedAtUnixMs: record.manifest.createdAtUnixMs,
    };
    this.history.unshift(entry);
  }
}
