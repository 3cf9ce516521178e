// The operations the wizard needs of the back end: the dry run of an import
// (every row through the import's own writers, nothing kept), a pre-import
// backup, the import itself, and the shop's last import. Inside the desktop
// shell they are the repository's executeImport (dry or not), the native
// backup command and getLastImport; in a plain browser a demo provider asks
// the demo repository for the dry run and the last import and simulates the
// backup and the import, keeping nothing: what its import tells of each row
// is what the demo shop's dry run says of it.
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type {
  ExistingRecords,
  HeldRecordRow,
  ImportRequest,
  ImportResult,
  ImportRowIssue,
  LastImport,
  PreviousImport,
} from '../repository/records';
import { noBackupActivity, type BackupActivity } from '../runtime/backupRecords';
import { DesktopRuntimeAdapter } from '../runtime/desktopRuntimeAdapter';
import type { ColumnMatch } from './columnMatching';
import type { CsvTable } from './csvParser';
import { importRowsSteps } from './importForms';
import { isOwnExport } from '../importRules/ownExports';
import { committedRowOutcomes, type ImportExecution, type PreImportBackup } from './importReport';
import type { ImportType } from '../importRules/importTypes';
import type { ImportIssue, ImportRecord } from '../importRules/recordChecks';
import { runInSlices } from './slices';
import { canFingerprint, fingerprintBytesSteps, sha256Hex } from './sourceFingerprint';
import { SentenceError } from '../helpers/failureSentence';

export interface BackupRequest {
  reason: 'pre-import';
  entity: ImportType;
  sourceFileName: string;
  sourceRowCount: number;
}

/** The rows of one file as the wizard sends them, to the dry run and to the import alike. */
export interface ImportRowsOfWizard {
  entity: ImportType;
  sourceFileName: string;
  document: CsvTable;
  mappings: readonly ColumnMatch[];
  records: readonly ImportRecord[];
  /** What becomes of a row whose record the shop already holds. */
  existingRecords: ExistingRecords;
  /** Such rows added one by one although the others are skipped. */
  heldRowsToAdd: readonly number[];
}

export interface ImportRequestOfWizard extends ImportRowsOfWizard {
  backupId: string;
  transactionMode: 'all-or-nothing';
}

export interface CheckRequestOfWizard extends ImportRowsOfWizard {
  /** CSV rows the page's own checks refused: the dry run leaves them out. */
  refusedRows: ReadonlySet<number>;
}

/**
 * What the dry run found: every row that will fail, the warnings of the rows
 * that will not, every row whose record the shop already holds (and
 * how many of them the import leaves out), and an earlier import of the same file.
 */
export interface ImportCheck {
  errors: ImportIssue[];
  warnings: ImportIssue[];
  heldRecords: HeldRecordRow[];
  skipped: number;
  previousImport: PreviousImport | null;
}

export type CheckImport = (request: CheckRequestOfWizard) => Promise<ImportCheck>;
export type CreateBackup = (request: BackupRequest) => Promise<PreImportBackup>;
/** The backup lock's activity, so the wizard can tell how far its safety backup is. */
export type BackupStatus = () => Promise<BackupActivity>;
export type ExecuteImport = (request: ImportRequestOfWizard) => Promise<ImportExecution>;
export type GetLastImport = () => Promise<LastImport | null>;

export interface ImportProvider {
  checkImport: CheckImport;
  createBackup: CreateBackup;
  backupStatus: BackupStatus;
  executeImport: ExecuteImport;
  lastImport: GetLastImport;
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

/**
 * The repository's request for the wizard's rows: the same for the dry run
 * and the import, so the two can never check different things.
 */
async function repositoryRequest(request: ImportRowsOfWizard, fingerprint: (bytes: Uint8Array) => Promise<string>, left?: ReadonlySet<number>): Promise<ImportRequest> {
  const sourceSha256 = await fingerprint(await runInSlices(fingerprintBytesSteps(request.document)));
  const ownExport = isOwnExport(request.entity, request.document.headers);
  const rows = await runInSlices(importRowsSteps(request.entity, request.records, ownExport, left));
  return {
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
    existingRecords: request.existingRecords,
    heldRowsToAdd: request.heldRowsToAdd,
  };
}

const wizardIssue = ({ sourceRow, severity, message }: ImportRowIssue): ImportIssue => ({ row: sourceRow, field: null, severity, message });

/** The dry run of the rows the page's checks passed, its failures and warnings in the wizard's terms. */
async function dryRun(repository: TolvaneRepository, request: CheckRequestOfWizard, fingerprint: (bytes: Uint8Array) => Promise<string>): Promise<ImportCheck> {
  const checked = await repository.executeImport({
    ...(await repositoryRequest(request, fingerprint, request.refusedRows)),
    dryRun: true,
  });
  return {
    errors: checked.errors.map(wizardIssue),
    warnings: checked.warnings.map(wizardIssue),
    heldRecords: checked.heldRecords,
    skipped: checked.ignored,
    previousImport: checked.previousImport ?? null,
  };
}

/** The run of `sent` as the wizard reports it; its rows are told only when the answer accounts for every one. */
function executionOf(request: ImportRequestOfWizard, sent: ImportRequest, result: ImportResult, messages: string[]): ImportExecution {
  const everyRow = result.committed && result.imported + result.ignored === sent.rows.length;
  return {
    importId: result.runPublicId ?? '',
    committed: result.committed,
    completedAt: new Date().toISOString(),
    rowOutcomes: everyRow
      ? committedRowOutcomes(request.entity, request, sent.rows.map((row) => row.sourceRow), result)
      : [],
    messages,
  };
}

const sha256Fingerprint = (bytes: Uint8Array) => {
  if (!canFingerprint()) throw new SentenceError(noFingerprintSentence);
  return sha256Hex(bytes);
};

export function desktopImportProvider(repository: TolvaneRepository): ImportProvider {
  const runtime = new DesktopRuntimeAdapter();
  return {
    checkImport: (request) => dryRun(repository, request, sha256Fingerprint),
    lastImport: () => repository.getLastImport(),
    async createBackup({ sourceFileName }) {
      // Checked before the backup: an import that cannot be fingerprinted must not start at all.
      if (!canFingerprint()) throw new SentenceError(noFingerprintSentence);
      const created = await runtime.createBackup('pre_import', sourceFileName);
      return {
        backupId: created.historyId === undefined ? `backup-${Date.now()}` : String(created.historyId),
        archiveName: created.path.split(/[\\/]/).pop() ?? created.path,
        createdAt: new Date(created.manifest.createdAtUnixMs).toISOString(),
      };
    },
    backupStatus: () => runtime.backupStatus(),
    async executeImport(request) {
      const sent = await repositoryRequest(request, sha256Fingerprint);
      const result = await repository.executeImport({ ...sent, backupHistoryId: backupHistoryId(request.backupId) ?? null });
      const warnings = result.warnings.map((issue) => `Row ${issue.sourceRow}: ${issue.message}`);
      return executionOf(request, sent, result, [...warnings, result.message]);
    },
  };
}

// The demo keeps no import, so a file without a SHA-256 fingerprint is only
// never known again.
const demoFingerprint = (bytes: Uint8Array) => (canFingerprint() ? sha256Hex(bytes) : Promise.resolve('0'.repeat(64)));

export const demoImportProvider = (repository: TolvaneRepository): ImportProvider => ({
  checkImport: (request) => dryRun(repository, request, demoFingerprint),
  lastImport: () => repository.getLastImport(),
  async createBackup({ entity }) {
    const now = new Date();
    return {
      backupId: `demo-backup-${freshIdentifier()}`,
      archiveName: `Tolvane-pre-import-${entity}-${now.toISOString().slice(0, 10)}.tolvane-backup`,
      createdAt: now.toISOString(),
    };
  },
  // The simulated backup ends as it starts.
  backupStatus: async () => noBackupActivity,
  async executeImport(request) {
    const sent = await repositoryRequest(request, demoFingerprint);
    const checked = await repository.executeImport({ ...sent, dryRun: true });
    const refused = checked.errors[0];
    if (refused !== undefined) throw new SentenceError(`Row ${refused.sourceRow}: ${refused.message}`);
    return executionOf(
      request,
      sent,
      { ...checked, committed: true, runPublicId: `demo-import-${freshIdentifier()}` },
      ['Demo Mode simulated the transaction. No installed business data was changed.'],
    );
  },
});
