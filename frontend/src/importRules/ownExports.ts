// Files this program wrote itself. Its appointments and grooming history
// exports keep each visit's date and time in UTC and its price in whole cents,
// where another program's file holds wall-clock times and dollars; a file that
// opens with the headings of one of those exports is read in the export's own
// terms, so it comes back as it left. Later versions of an export add columns
// after these, so the headings are compared as a beginning.
import type { ImportType } from './importTypes';

const ownExportHeadings: Partial<Record<ImportType, string>> = {
  appointments:
    'date,time,owner_first_name,owner_last_name,owner_phone,pet_name,groomer,services,status,source,expected_price,notes,created_at',
  grooming_history:
    'date,owner_first_name,owner_last_name,owner_phone,pet_name,groomer,services,haircut_style,blade,guard,shampoo,' +
    'coat_condition,behavior,grooming_notes,price',
};

/** Whether the file is this program's export of visits (in UTC, priced in cents), imported as that kind. */
export function isOwnExport(entity: ImportType, headers: readonly string[]): boolean {
  const headings = ownExportHeadings[entity]?.split(',');
  return headings !== undefined && headings.every((heading, column) => headers[column] === heading);
}

// The repository refuses more than 100,000,000.00 as out of range.
const mostCents = 10_000_000_000;

/** Whole cents as the decimal dollars the repository reads ("4500" → "45.00"). */
export function readCents(text: string): string | undefined {
  const value = text.trim();
  if (!/^\d{1,11}$/.test(value)) return undefined;
  const cents = Number(value);
  if (cents > mostCents) return undefined;
  return `${Math.floor(cents / 100)}.${String(cents % 100).padStart(2, '0')}`;
}
