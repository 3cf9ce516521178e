// The two operations the wizard needs of the back end: a pre-import backup
// and the import itself. Inside the desktop shell they are the native backup
// command and the repository's executeImport; in a plain browser a demo
// provider simulates both and keeps nothing.
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { DesktopRuntimeAdapter } from '../runtime/desktopRuntimeAdapter';
import type { ColumnMatch } from './columnMatching';
import type { CsvTable } from './csvParser';
import { importRowsSteps } from './importForms';
import { csvRowNumber } from './importPreview';
import { isOwnAppointmentsExport } from './ownExports';
import type { ImportExecution, PreImportBackup } from './importReport';
import type { ImportType } from './importTypes';
import type { ImportRecord } from './recordChecks';
import { runInSlices } from './slices';
import { canFingerprint, fingerprintBytesSteps, sha256Hex } from './sourceFingerprint';
import { SentenceError } from '../helpers/failureSentence';

export interface BackupRequest {
  reason: 'pre-import';
  entity: ImportType;
  sourceFileName: string;
  sourceRowCount: number;
}

export interface ImportRequestOfWizard {
  entity: ImportType;
  sourceFileName: string;
  document: CsvTable;
  mappings: readonly ColumnMatch[];
  records: readonly ImportRecord[];
  backupId: string;
  transactionMode: 'all-or-nothing';
}

export type CreateBackup = (request: BackupRequest) => Promise<PreImportBackup>;
export type ExecuteImport = (request: ImportRequestOfWizard) => Promise<ImportExecution>;

export interface ImportProvider {
  createBackup: CreateBackup;
  executeImport: ExecuteImport;
}

export const noFingerprintSentence =
  'This computer cannot compute the SHA-256 fingerprint an import records of its file, so Tolvane did not import anything.';

function freshIdentifier(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const random = Math.floor(Math.random() * 0xffffffff).toString(16);
  return `${Date.now()}-${random}`;
}

/** The backup-history id as the repository takes it; none when the text is not a positive whole number. */
function backupHistoryId(backupId: string): number | undefined {
  const id = Number(backupId);
  return /^\d+$/.test(backupId) && Number.isSafeInteger(id) && id > 0 ? id : undefined;
}

export function desktopImportProvider(repository: TolvaneRepository): ImportProvider {
  const runtime = new DesktopRuntimeAdapter();
  return {
    async createBackup() {
      // Checked before the backup: an import that cannot be fingerprinted must not start at all.
      if (!canFingerprint()) throw new SentenceError(noFingerprintSentence);
      const created = await runtime.createBackup('pre_import');
      return {
        backupId: created.historyId === undefined ? `backup-${Date.now()}` : String(created.historyId),
        archiveName: created.path.split(/[\\/]/).pop() ?? created.path,
        createdAt: new Date(created.manifest.createdAtUnixMs).toISOString(),
      };
    },
    async executeImport(request) {
      if (!canFingerprint()) throw new SentenceError(noFingerprintSentence);
      const sourceSha256 = await sha256Hex(await runInSlices(fingerprintBytesSteps(request.document)));
      const ownExport = isOwnAppointmentsExport(request.entity, request.document.headers);
      const rows = await runInSlices(importRowsSteps(request.entity, request.records, ownExport));
      const result = await repository.executeImport({
        entityType: request.entity,
        sourceFileName: request.sourceFileName,
        sourceSha256,
        columns: request.mappings.map((match) => ({
          sourceColumn: match.sourceColumn,
          ...(match.targetField === null ? {} : { targetField: match.targetField }),
          confidenceBasisPoints: Math.round(match.confidence * 10_000),
          confirmed: true,
        })),
        rows,
        backupHistoryId: backupHistoryId(request.backupId) ?? null,
      });
      // Rows count as imported only when the whole call committed every one of them.
      const everyRow = result.committed && result.imported === rows.length;
      return {
        importId: result.runPublicId ?? '',
        committed: result.committed,
        completedAt: new Date().toISOString(),
        rowOutcomes: everyRow
          ? rows.map((row) => ({ sourceRow: row.sourceRow, status: 'imported', message: result.message }))
          : [],
        messages: [...result.warnings.map((issue) => `Row ${issue.sourceRow}: ${issue.message}`), result.message],
      };
    },
  };
}

export const demoImportProvider: ImportProvider = {
  async createBackup({ entity }) {
    const now = new Date();
    return {
      backupId: `demo-backup-${freshIdentifier()}`,
      archiveName: `Tolvane-pre-import-${entity}-${now.toISOString().slice(0, 10)}.tolvane-backup`,
      createdAt: now.toISOString(),
    };
  },
  async executeImport({ entity, records }) {
    return {
      importId: `demo-import-${freshIdentifier()}`,
      committed: true,
      completedAt: new Date().toISOString(),
      rowOutcomes: records.map((_, index) => ({
        sourceRow: csvRowNumber(index),
        status: 'imported',
        entityId: `${entity}-${freshIdentifier()}`,
        message: 'Imported in Demo Mode.',
      })),
      messages: ['Demo Mode simulated the transaction. No installed business data was changed.'],
    };
  },
};
