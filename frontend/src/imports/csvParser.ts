// Reading CSV text into headers and rows of exactly as many cells, within the
// limits of one import. Every refusal is a sentence for the person who chose
// the file.
import { normalizeHeader } from './columnMatching';
import { runToEnd, type Steps } from './slices';
import { SentenceError } from '../helpers/failureSentence';

export interface CsvDocument {
  headers: string[];
  rows: string[][];
}

export class CsvReadError extends SentenceError {}

export const csvLimits = { characters: 25_000_000, rows: 300_000, columns: 300 } as const;

const quote = 34;
const comma = 44;
const lineFeed = 10;
const carriageReturn = 13;
// Where an unquoted run of ordinary characters ends.
const specialCharacter = /[",\r\n]/g;
const charactersPerStep = 1 << 18;
const rowsPerStep = 1 << 14;

function* scanRows(text: string): Steps<string[][]> {
  const rows: string[][] = [];
  let row: string[] = [];
  let rowHasText = false;
  let field = '';
  let inQuotes = false;

  const endField = () => {
    if (row.length === csvLimits.columns) throw new CsvReadError('The CSV contains too many columns.');
    row.push(field);
    if (field !== '') rowHasText = true;
    field = '';
  };
  const endRow = () => {
    endField();
    // Blank lines and lines of bare commas are not rows.
    if (rowHasText) {
      if (rows.length === csvLimits.rows) throw new CsvReadError('The CSV contains too many rows for one import.');
      rows.push(row);
    }
    row = [];
    rowHasText = false;
  };

  let index = 0;
  let nextStep = charactersPerStep;
  while (index < text.length) {
    if (index >= nextStep) {
      yield;
      nextStep = index + charactersPerStep;
    }
    if (inQuotes) {
      const closing = text.indexOf('"', index);
      if (closing < 0) {
        field += text.slice(index);
        index = text.length;
      } else if (text.charCodeAt(closing + 1) === quote) {
        field += text.slice(index, closing + 1);
        index = closing + 2;
      } else {
        field += text.slice(index, closing);
        inQuotes = false;
        index = closing + 1;
      }
      continue;
    }
    const code = text.charCodeAt(index);
    if (code === quote) {
      // Only a quote that opens a field starts quoting; elsewhere it is text.
      if (field === '') inQuotes = true;
      else field += '"';
      index += 1;
    } else if (code === comma) {
      endField();
      index += 1;
    } else if (code === lineFeed) {
      endRow();
      index += 1;
    } else if (code === carriageReturn) {
      endRow();
      index += text.charCodeAt(index + 1) === lineFeed ? 2 : 1;
    } else {
      specialCharacter.lastIndex = index;
      const stop = specialCharacter.exec(text)?.index ?? text.length;
      field += text.slice(index, stop);
      index = stop;
    }
  }
  if (inQuotes) throw new CsvReadError('The CSV ends inside a quoted field.');
  if (field !== '' || row.length > 0) endRow();
  return rows;
}

function documentHeaders(firstRow: string[]): string[] {
  const headers = firstRow.map((text, position) => text.trim() || `Column ${position + 1}`);
  const seen = new Set<string>();
  for (const header of headers) {
    const normalized = normalizeHeader(header);
    if (seen.has(normalized)) throw new CsvReadError('The CSV has duplicate column names.');
    seen.add(normalized);
  }
  return headers;
}

export function* parseCsvSteps(source: string): Steps<CsvDocument> {
  if (source.length > csvLimits.characters) {
    throw new CsvReadError('The selected CSV is larger than the import preview limit.');
  }
  if (source.includes('\0')) throw new CsvReadError('The selected file contains unsupported null characters.');
  const text = source.charCodeAt(0) === 0xfeff ? source.slice(1) : source;
  const rows = yield* scanRows(text);
  if (rows.length === 0) throw new CsvReadError('The selected CSV is empty.');
  const headers = documentHeaders(rows[0] ?? []);
  const width = headers.length;
  const dataRows = rows.slice(1);
  for (let index = 0; index < dataRows.length; index += 1) {
    if (index % rowsPerStep === rowsPerStep - 1) yield;
    const cells = dataRows[index] ?? [];
    if (cells.length > width) cells.length = width;
    while (cells.length < width) cells.push('');
  }
  return { headers, rows: dataRows };
}

export function parseCsv(text: string): CsvDocument {
  return runToEnd(parseCsvSteps(text));
}
