// What the wizard shows and sends for the current type, file and matches:
// one record per data row from the mapped columns, and every row's issues.
import type { ColumnMatch } from './columnMatching';
import { separatorNames, type CsvDocument, type CsvTable } from './csvParser';
import { targetFields, type ImportTargetField, type ImportType } from '../importRules/importTypes';
import { isOwnExport } from '../importRules/ownExports';
import { readFileColumns } from './fileColumns';
import { checkRecord, type ImportIssue, type ImportRecord } from '../importRules/recordChecks';
import { runToEnd, type Steps } from './slices';

export interface ImportPreview {
  entity: ImportType;
  mappings: ColumnMatch[];
  records: ImportRecord[];
  issues: ImportIssue[];
  /** What the file's columns say of every row (fileColumns.ts), such as dates read day first. */
  columnNotes: string[];
  validRows: number;
  invalidRows: number;
}

/** The CSV row number of data row `index` (counted from 0): the header is row 1. */
export const csvRowNumber = (index: number) => index + 2;

const rowsPerStep = 4096;

/** A read file, or bare cells (a comma-separated file whose rows all fit their headings). */
type PreviewSource = CsvTable & Partial<Pick<CsvDocument, 'separator' | 'overfullRows'>>;

/** Why a row with more cells than headings cannot be imported: its values would shift. */
export function overfullRowSentence(cells: number, headings: number, separator: CsvDocument['separator']): string {
  const example = separator === ',' ? ', such as “12 Elm St, Apt 4”' : '';
  return (
    `This row has ${cells} cells but the file has ${headings} column headings, so its values would land under ` +
    `the wrong headings. Put double quotes around any value that holds a ${separatorNames[separator].one}${example}.`
  );
}

export function* buildPreviewSteps(
  entity: ImportType,
  document: PreviewSource,
  mappings: readonly ColumnMatch[],
): Steps<ImportPreview> {
  const separator = document.separator ?? ',';
  const overfull = new Map((document.overfullRows ?? []).map((row) => [row.index, row.cells]));
  const mapped = mappings.flatMap((match, column) =>
    match.targetField === null ? [] : [{ key: match.targetField, column }],
  );
  const mappedKeys = mapped.map(({ key }) => key);
  const ownExport = isOwnExport(entity, document.headers);
  const records: ImportRecord[] = [];
  for (let index = 0; index < document.rows.length; index += 1) {
    if (index % rowsPerStep === rowsPerStep - 1) yield;
    const cells = document.rows[index] ?? [];
    const record: ImportRecord = {};
    for (const { key, column } of mapped) record[key] = (cells[column] ?? '').trim();
    records.push(record);
  }
  const headings = new Map(mapped.map(({ key, column }) => [key, document.headers[column] ?? '']));
  const columns = readFileColumns(records, headings, csvRowNumber);
  // A cell its column stops is said once, by the column's sentence.
  const stoppedByColumn = new Set(columns.issues.map((issue) => `${issue.row} ${issue.field ?? ''}`));
  const columnIssues = new Map<number, ImportIssue[]>();
  for (const issue of columns.issues) columnIssues.set(issue.row, [...(columnIssues.get(issue.row) ?? []), issue]);
  const issues: ImportIssue[] = [];
  let invalidRows = 0;
  for (let index = 0; index < records.length; index += 1) {
    if (index % rowsPerStep === rowsPerStep - 1) yield;
    const row = csvRowNumber(index);
    const rowIssues = checkRecord(entity, records[index] ?? {}, row, mappedKeys, ownExport).filter(
      (issue) => !stoppedByColumn.has(`${row} ${issue.field ?? ''}`),
    );
    rowIssues.push(...(columnIssues.get(row) ?? []));
    const cellCount = overfull.get(index);
    if (cellCount !== undefined) {
      const message = overfullRowSentence(cellCount, document.headers.length, separator);
      rowIssues.unshift({ row, field: null, severity: 'error', message });
    }
    if (rowIssues.some((issue) => issue.severity === 'error')) invalidRows += 1;
    for (const issue of rowIssues) issues.push(issue);
  }
  return {
    entity,
    mappings: mappings.map((match) => ({ ...match })),
    records,
    issues,
    columnNotes: columns.notes,
    validRows: records.length - invalidRows,
    invalidRows,
  };
}

export function buildPreview(
  entity: ImportType,
  document: PreviewSource,
  mappings: readonly ColumnMatch[],
): ImportPreview {
  return runToEnd(buildPreviewSteps(entity, document, mappings));
}

/** Required fields of the type that no column feeds. */
export function missingRequiredFields(
  entity: ImportType,
  mappings: readonly ColumnMatch[],
): ImportTargetField[] {
  const mapped = new Set(mappings.map((match) => match.targetField));
  return targetFields(entity).filter((field) => field.required && !mapped.has(field.key));
}
