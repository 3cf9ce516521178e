// The import report: one outcome for every source row, whatever the provider
// answered, and the file the user can keep.
import type { ExistingRecords, ImportResult } from '../repository/records';
import type { ColumnMatch } from './columnMatching';
import { csvRowNumber } from './importPreview';
import type { ImportType } from '../importRules/importTypes';
import { addedRecordSentence } from '../importRules/importWords';
import type { ImportIssue } from '../importRules/recordChecks';

export interface PreImportBackup {
  backupId: string;
  archiveName: string;
  createdAt: string;
}

export type RowOutcomeStatus = 'imported' | 'skipped' | 'failed';

export interface RowOutcome {
  sourceRow: number;
  status: RowOutcomeStatus;
  entityId?: string;
  message: string;
}

export interface ImportExecution {
  importId: string;
  committed: boolean;
  completedAt: string;
  rowOutcomes: RowOutcome[];
  messages: string[];
}

export interface ImportReport {
  reportVersion: 1;
  importId: string;
  status: 'completed' | 'rolled-back' | 'incomplete-report';
  entity: ImportType;
  sourceFileName: string;
  sourceRowCount: number;
  mappedColumnCount: number;
  unmappedColumns: string[];
  backup: PreImportBackup | null;
  completedAt: string;
  validationIssues: ImportIssue[];
  rowOutcomes: RowOutcome[];
  importedRows: number;
  skippedRows: number;
  failedRows: number;
  messages: string[];
}

/** What a failed import call leaves: nothing written, every row failed with the reason. */
export function rolledBackExecution(rowCount: number, message: string, now = new Date()): ImportExecution {
  return {
    importId: `rolled-back-${now.getTime()}`,
    committed: false,
    completedAt: now.toISOString(),
    rowOutcomes: Array.from({ length: rowCount }, (_, index) => ({
      sourceRow: csvRowNumber(index),
      status: 'failed',
      message: `Transaction failed and was rolled back: ${message}`,
    })),
    messages: [message],
  };
}

/**
 * What a committed run did with each of its rows, in its own words: a row
 * whose record the shop already holds was skipped, or added as chosen, and
 * one by one, and names the record; a written row says it was added, with its own warnings.
 */
/** What becomes of the rows whose records the shop already holds: all skipped or added, and those added one by one. */
export interface HeldRowsChoice {
  existingRecords: ExistingRecords;
  /** Source rows added although the others are skipped. */
  heldRowsToAdd: readonly number[];
}

/** Whether the run leaves out a row whose record the shop already holds. */
export function skipsHeldRow({ existingRecords, heldRowsToAdd }: HeldRowsChoice, sourceRow: number): boolean {
  return existingRecords === 'skip' && !heldRowsToAdd.includes(sourceRow);
}

export function committedRowOutcomes(
  entity: ImportType,
  choice: HeldRowsChoice,
  sourceRows: readonly number[],
  result: Pick<ImportResult, 'warnings' | 'heldRecords'>,
): RowOutcome[] {
  const sentences = new Map<number, string[]>();
  const tell = (sourceRow: number, sentence: string) => sentences.set(sourceRow, [...(sentences.get(sourceRow) ?? []), sentence]);
  const held = new Map(result.heldRecords.map((row) => [row.sourceRow, row.message]));
  for (const { sourceRow, message } of result.warnings) tell(sourceRow, message);
  return sourceRows.map((sourceRow): RowOutcome => {
    const heldClient = held.get(sourceRow);
    if (heldClient !== undefined && skipsHeldRow(choice, sourceRow)) return { sourceRow, status: 'skipped', message: heldClient };
    const told = [addedRecordSentence(entity), ...(heldClient === undefined ? [] : [heldClient]), ...(sentences.get(sourceRow) ?? [])];
    return { sourceRow, status: 'imported', message: told.join(' ') };
  });
}

interface ReportContext {
  entity: ImportType;
  sourceFileName: string;
  rowCount: number;
  mappings: readonly ColumnMatch[];
  issues: ImportIssue[];
  backup: PreImportBackup | null;
}

export function buildReport(execution: ImportExecution, context: ReportContext): ImportReport {
  const reason = execution.messages.join(' ');
  const answered = new Map(
    execution.rowOutcomes.map((outcome): [number, RowOutcome] => [
      outcome.sourceRow,
      execution.committed || outcome.status === 'failed'
        ? outcome
        : { ...outcome, status: 'failed', message: `Transaction rolled back; this row was not committed. ${reason}` },
    ]),
  );
  let missing = 0;
  const rowOutcomes = Array.from({ length: context.rowCount }, (_, index): RowOutcome => {
    const sourceRow = csvRowNumber(index);
    const outcome = answered.get(sourceRow);
    if (outcome) return outcome;
    missing += 1;
    return { sourceRow, status: 'failed', message: 'The import provider did not return an outcome for this source row.' };
  });
  const count = (status: RowOutcomeStatus) => rowOutcomes.filter((outcome) => outcome.status === status).length;
  return {
    reportVersion: 1,
    importId: execution.importId,
    status: !execution.committed ? 'rolled-back' : missing > 0 ? 'incomplete-report' : 'completed',
    entity: context.entity,
    sourceFileName: context.sourceFileName,
    sourceRowCount: context.rowCount,
    mappedColumnCount: context.mappings.filter((match) => match.targetField !== null).length,
    unmappedColumns: context.mappings.filter((match) => match.targetField === null).map((match) => match.sourceColumn),
    backup: context.backup,
    completedAt: execution.completedAt,
    validationIssues: context.issues,
    rowOutcomes,
    importedRows: count('imported'),
    skippedRows: count('skipped'),
    failedRows: count('failed'),
    messages: execution.messages,
  };
}

export function reportFileName(report: ImportReport): string {
  return `Tolvane-import-report-${report.importId.replace(/[^A-Za-z0-9_-]/g, '-')}.json`;
}

export function reportText(report: ImportReport): string {
  return `${JSON.stringify(report, null, 2)}\n`;
}
