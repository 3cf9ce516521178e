// Files this program wrote itself. Its appointments export keeps each visit's
// date and time in UTC and its price in whole cents, where another program's
// file holds wall-clock times and dollars; a file with exactly that export's
// headings is read in the export's own terms, so it comes back as it left.
import type { ImportType } from './importTypes';

const appointmentsExportHeadings =
  'date,time,owner_first_name,owner_last_name,owner_phone,pet_name,groomer,services,status,source,expected_price,notes,created_at';

/** Whether the file is this program's appointments export, imported as appointments. */
export function isOwnAppointmentsExport(entity: ImportType, headers: readonly string[]): boolean {
  return entity === 'appointments' && headers.join(',') === appointmentsExportHeadings;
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
