// Writing rows as CSV text for spreadsheets: quoted where needed, CR LF after
// every row, and text that a spreadsheet would run as a formula kept as text.
import { formatCentsForInput } from '../helpers/money';

/** A figure in its final decimal form; written as it is, never treated as text. */
export class CsvNumber {
  constructor(readonly text: string) {}
}

export type CsvValue = string | number | CsvNumber | null | undefined;

export const csvHeaderMismatch = 'Every CSV row must match the header length.';

/** Cents as dollars with exactly two decimals. */
export function csvMoney(cents: number): CsvNumber {
  return new CsvNumber(formatCentsForInput(cents));
}

export function csvFixed(value: number, decimals: number): CsvNumber {
  return new CsvNumber(value.toFixed(decimals));
}

// Spreadsheets run a cell that starts with one of these as a formula.
const formulaStart = /^[=+\-@]/;

function quoteIfNeeded(text: string): string {
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

function fieldText(value: CsvValue): string {
  if (value === null || value === undefined) return '';
  if (value instanceof CsvNumber) return value.text;
  // Plain decimal form, never an exponent.
  if (typeof value === 'number') return value.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
  return formulaStart.test(value) ? `'${value}` : value;
}

/** The header and rows as CSV; fails when a row's length differs from the header's. */
export function buildCsv(header: readonly string[], rows: ReadonlyArray<readonly CsvValue[]>): string {
  if (rows.some((row) => row.length !== header.length)) throw new Error(csvHeaderMismatch);
  return [header, ...rows].map((row) => `${row.map((value) => quoteIfNeeded(fieldText(value))).join(',')}\r\n`).join('');
}
