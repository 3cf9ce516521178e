// One chosen file's reading and checking, wherever it runs: in the import
// worker, or on the page when no worker can start. The session keeps the whole
// document and the latest checked rows; the wizard is given only what it shows
// (counts, the first rows and issues, a column's first values) and collects
// the full rows in parts when it imports them.
import type { ColumnMatch } from './columnMatching';
import { CsvReadError, parseCsvSteps, type CsvDocument, type CsvSeparator, type CsvTable } from './csvParser';
import { encodingLine, readFileText, type FileText } from './fileText';
import { buildPreviewSteps, type ImportPreview } from './importPreview';
import type { ImportType } from '../importRules/importTypes';
import type { ImportIssue, ImportRecord } from '../importRules/recordChecks';
import type { Steps } from './slices';

export interface SourceSummary {
  headers: string[];
  rowCount: number;
  firstRows: string[][];
  /** The first two non-empty values of each column over all rows. */
  columnExamples: string[][];
  /** What the wizard tells about the file's characters. */
  encodingLine: string;
  separator: CsvSeparator;
}

export interface PreviewSummary {
  checkId: number;
  entity: ImportType;
  mappings: ColumnMatch[];
  recordCount: number;
  validRows: number;
  invalidRows: number;
  /** Rows whose records the shop already holds that the import leaves out, as the dry run counts them. */
  skippedRows: number;
  issueCount: number;
  warningCount: number;
  firstRecords: ImportRecord[];
  firstIssues: ImportIssue[];
  columnNotes: string[];
}

/** Everything an import sends and reports, for the check the wizard shows. */
export interface CheckedRows {
  document: CsvTable;
  records: ImportRecord[];
  issues: ImportIssue[];
}

export type RowList = 'rows' | 'records' | 'issues';

export type SessionRequest =
  | { kind: 'read'; file: File }
  | { kind: 'check'; checkId: number; entity: ImportType; mappings: ColumnMatch[] }
  | { kind: 'part'; checkId: number; list: RowList; from: number };

export interface ListPart {
  items: unknown[];
  total: number;
}

const fileLimitBytes = 25_000_000;
const firstRowsKept = 5;
const firstIssuesKept = 100;
const examplesPerColumn = 2;
/** Small enough that taking one part in on the page stays a short task. */
export const itemsPerPart = 25_000;

async function readSourceText(file: File): Promise<FileText> {
  if (file.size > fileLimitBytes) {
    throw new CsvReadError('The selected CSV is larger than the 25 MB import preview limit.');
  }
  try {
    return await readFileText(file);
  } catch (failure) {
    if (failure instanceof CsvReadError) throw failure;
    throw new CsvReadError('Tolvane could not read the selected file.');
  }
}

function* columnExamplesSteps(document: CsvDocument): Steps<string[][]> {
  const examples = document.headers.map((): string[] => []);
  let open = examples.length;
  for (let index = 0; index < document.rows.length && open > 0; index += 1) {
    if (index % 16_384 === 16_383) yield;
    const cells = document.rows[index] ?? [];
    examples.forEach((found, column) => {
      if (found.length === examplesPerColumn) return;
      const value = (cells[column] ?? '').trim();
      if (value === '') return;
      found.push(value);
      if (found.length === examplesPerColumn) open -= 1;
    });
  }
  return examples;
}

export class ImportSession {
  private document: CsvDocument | null = null;
  private checked: { checkId: number; preview: ImportPreview } | null = null;

  *read(fileText: FileText): Steps<SourceSummary> {
    const { text } = fileText;
    const document = yield* parseCsvSteps(text);
    if (document.rows.length === 0) {
      throw new CsvReadError('The selected CSV contains column headings but no data rows.');
    }
    const columnExamples = yield* columnExamplesSteps(document);
    this.document = document;
    this.checked = null;
    return {
      headers: document.headers,
      rowCount: document.rows.length,
      firstRows: document.rows.slice(0, firstRowsKept),
      columnExamples,
      encodingLine: encodingLine(fileText),
      separator: document.separator,
    };
  }

  *check(checkId: number, entity: ImportType, mappings: readonly ColumnMatch[]): Steps<PreviewSummary> {
    if (this.document === null) throw new Error();
    const preview = yield* buildPreviewSteps(entity, this.document, mappings);
    this.checked = { checkId, preview };
    let warningCount = 0;
    for (const issue of preview.issues) if (issue.severity === 'warning') warningCount += 1;
    return {
      checkId,
      entity: preview.entity,
      mappings: preview.mappings,
      recordCount: preview.records.length,
      validRows: preview.validRows,
      invalidRows: preview.invalidRows,
      skippedRows: 0,
      issueCount: preview.issues.length,
      warningCount,
      firstRecords: preview.records.slice(0, firstRowsKept),
      firstIssues: preview.issues.slice(0, firstIssuesKept),
      columnNotes: preview.columnNotes,
    };
  }

  /** A part of the checked rows; none when the rows were checked again since, or the file replaced. */
  part(checkId: number, list: RowList, from: number): ListPart {
    if (this.document === null || this.checked?.checkId !== checkId) throw new Error();
    const all = list === 'rows' ? this.document.rows : list === 'records' ? this.checked.preview.records : this.checked.preview.issues;
    return { items: all.slice(from, from + itemsPerPart), total: all.length };
  }
}

/** Runs one request against the session; `run` carries its steps straight through or in slices. */
export async function serveRequest(
  session: ImportSession,
  request: SessionRequest,
  run: <T>(steps: Steps<T>) => Promise<T>,
): Promise<unknown> {
  switch (request.kind) {
    case 'read':
      return run(session.read(await readSourceText(request.file)));
    case 'check':
      return run(session.check(request.checkId, request.entity, request.mappings));
    case 'part':
      return session.part(request.checkId, request.list, request.from);
  }
}
