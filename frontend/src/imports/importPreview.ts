// What the wizard shows and sends for the current type, file and matches:
// one record per data row from the mapped columns, and every row's issues.
import type { ColumnMatch } from './columnMatching';
import type { CsvDocument } from './csvParser';
import { targetFields, type ImportTargetField, type ImportType } from './importTypes';
import { isOwnExport } from './ownExports';
import { checkRecord, type ImportIssue, type ImportRecord } from './recordChecks';
import { runToEnd, type Steps } from './slices';

export interface ImportPreview {
  entity: ImportType;
  mappings: ColumnMatch[];
  records: ImportRecord[];
  issues: ImportIssue[];
  validRows: number;
  invalidRows: number;
}

/** The CSV row number of data row `index` (counted from 0): the header is row 1. */
export const csvRowNumber = (index: number) => index + 2;

const rowsPerStep = 4096;

export function* buildPreviewSteps(
  entity: ImportType,
  document: CsvDocument,
  mappings: readonly ColumnMatch[],
): Steps<ImportPreview> {
  const mapped = mappings.flatMap((match, column) =>
    match.targetField === null ? [] : [{ key: match.targetField, column }],
  );
  const mappedKeys = mapped.map(({ key }) => key);
  const ownExport = isOwnExport(entity, document.headers);
  const records: ImportRecord[] = [];
  const issues: ImportIssue[] = [];
  let invalidRows = 0;
  for (let index = 0; index < document.rows.length; index += 1) {
    if (index % rowsPerStep === rowsPerStep - 1) yield;
    const cells = document.rows[index] ?? [];
    const record: ImportRecord = {};
    for (const { key, column } of mapped) record[key] = (cells[column] ?? '').trim();
    records.push(record);
    const rowIssues = checkRecord(entity, record, csvRowNumber(index), mappedKeys, ownExport);
    if (rowIssues.some((issue) => issue.severity === 'error')) invalidRows += 1;
    for (const issue of rowIssues) issues.push(issue);
  }
  return {
    entity,
    mappings: mappings.map((match) => ({ ...match })),
    records,
    issues,
    validRows: records.length - invalidRows,
    invalidRows,
  };
}

export function buildPreview(
  entity: ImportType,
  document: CsvDocument,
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
