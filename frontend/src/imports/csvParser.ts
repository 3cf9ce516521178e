// Reading CSV text into headers and rows of exactly as many cells, within the
// limits of one import. Cells are separated by commas, or by the semicolons or
// tabs some spreadsheets write, as the heading line shows. A row with more
// cells than headings is kept to the headings' width and named, for its
// values would land under the wrong headings. Every refusal is a sentence for
// the person who chose the file.
import { normalizeHeader } from './columnMatching';
import { runToEnd, type Steps } from './slices';
import { SentenceError } from '../helpers/failureSentence';

export type CsvSeparator = ',' | ';' | '\t';

/** The cells of a file: what an import sends and fingerprints. */
export interface CsvTable {
  headers: string[];
  rows: string[][];
}

export interface CsvDocument extends CsvTable {
  separator: CsvSeparator;
  /** Data rows (by index) that held non-empty cells beyond the headings, with their cell count. */
  overfullRows: OverfullRow[];
}

export interface OverfullRow {
  index: number;
  cells: number;
}

/** How the wizard names a separator: "commas", "semicolons", "tabs". */
export const separatorNames: Record<CsvSeparator, { one: string; many: string }> = {
  ',': { one: 'comma', many: 'commas' },
  ';': { one: 'semicolon', many: 'semicolons' },
  '\t': { one: 'tab', many: 'tabs' },
};

export class CsvReadError extends SentenceError {}

export const nullCharactersSentence = 'The selected file contains unsupported null characters.';

export const csvLimits = { characters: 25_000_000, rows: 300_000, columns: 300 } as const;

const quote = 34;
// The vertical tab some programs write for a line break inside a cell.
const cellLineBreak = /\v/g;
const lineFeed = 10;
const carriageReturn = 13;
// Where an unquoted run of ordinary characters ends, for each separator.
const specialCharacters: Record<CsvSeparator, RegExp> = {
  ',': /[",\r\n]/g,
  ';': /[";\r\n]/g,
  '\t': /["\t\r\n]/g,
};
const charactersPerStep = 1 << 18;
const rowsPerStep = 1 << 14;

/**
 * The separator the heading line uses most outside quotes; commas when it
 * holds none of them, and on a tie, as they are the usual one.
 */
export function headingSeparator(text: string): CsvSeparator {
  const counts: Record<CsvSeparator, number> = { ',': 0, ';': 0, '\t': 0 };
  let inQuotes = false;
  for (let index = 0; index < text.length; index += 1) {
    const character = text.charAt(index);
    if (character === '"') inQuotes = !inQuotes;
    else if (!inQuotes && (character === '\n' || character === '\r')) break;
    else if (!inQuotes && character in counts) counts[character as CsvSeparator] += 1;
  }
  const best = (['\t', ';'] as const).reduce<CsvSeparator>(
    (chosen, candidate) => (counts[candidate] > counts[chosen] ? candidate : chosen),
    ',',
  );
  return best;
}

function* scanRows(text: string, separator: CsvSeparator): Steps<string[][]> {
  const separatorCode = separator.charCodeAt(0);
  const specialCharacter = specialCharacters[separator];
  const rows: string[][] = [];
  let row: string[] = [];
  let rowHasText = false;
  let field = '';
  let inQuotes = false;

  const endField = () => {
    if (row.length === csvLimits.columns) throw new CsvReadError('The CSV contains too many columns.');
    row.push(field.includes('\v') ? field.replace(cellLineBreak, '\n') : field);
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
    } else if (code === separatorCode) {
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

const quoted = (text: string) => `“${text}”`;

/** "“A” and “B”", "“A”, “B” and “C”". */
function namesList(names: readonly string[]): string {
  const all = names.map(quoted);
  return all.length < 2 ? all.join('') : `${all.slice(0, -1).join(', ')} and ${all.at(-1)}`;
}

function documentHeaders(firstRow: string[]): string[] {
  const headers = firstRow.map((text, position) => text.trim() || `Column ${position + 1}`);
  const byForm = new Map<string, string[]>();
  for (const header of headers) {
    const normalized = normalizeHeader(header);
    byForm.set(normalized, [...(byForm.get(normalized) ?? []), header]);
  }
  const repeated = [...byForm.values()].filter((names) => names.length > 1);
  if (repeated.length > 0) {
    throw new CsvReadError(`The CSV has duplicate column names: ${repeated.map(namesList).join('; ')}.`);
  }
  return headers;
}

export function* parseCsvSteps(source: string): Steps<CsvDocument> {
  if (source.length > csvLimits.characters) {
    throw new CsvReadError('The selected CSV is larger than the import preview limit.');
  }
  if (source.includes('\0')) throw new CsvReadError(nullCharactersSentence);
  const text = source.charCodeAt(0) === 0xfeff ? source.slice(1) : source;
  const separator = headingSeparator(text);
  const rows = yield* scanRows(text, separator);
  if (rows.length === 0) throw new CsvReadError('The selected CSV is empty.');
  const headers = documentHeaders(rows[0] ?? []);
  const width = headers.length;
  const dataRows = rows.slice(1);
  const overfullRows: OverfullRow[] = [];
  for (let index = 0; index < dataRows.length; index += 1) {
    if (index % rowsPerStep === rowsPerStep - 1) yield;
    const cells = dataRows[index] ?? [];
    // Empty cells beyond the headings (a trailing separator) lose nothing.
    if (cells.length > width && cells.slice(width).some((cell) => cell.trim() !== '')) {
      overfullRows.push({ index, cells: cells.length });
    }
    if (cells.length > width) cells.length = width;
    while (cells.length < width) cells.push('');
  }
  return { headers, rows: dataRows, separator, overfullRows };
}

export function parseCsv(text: string): CsvDocument {
  return runToEnd(parseCsvSteps(text));
}
