import { format, isValid, parseISO } from 'date-fns';
import { clockTimeOf } from './localDateTime';

const calendarDatePattern = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A calendar date is that local day in every time zone; anything else is read as an instant. */
function toDate(value: string | Date): Date {
  if (value instanceof Date) return value;
  const calendar = calendarDatePattern.exec(value);
  if (calendar !== null) {
    const [, year, month, day] = calendar.map(Number) as [number, number, number, number];
    const date = new Date(year, month - 1, day);
    return date.getMonth() === month - 1 ? date : new Date(Number.NaN);
  }
  return parseISO(value);
}

/** "Mar 5, 2025"; "Not yet" without a value, "Unknown date" for one that cannot be read. */
export function formatShortDate(value: string | Date | null | undefined): string {
  if (value === null || value === undefined || value === '') return 'Not yet';
  const date = toDate(value);
  return isValid(date) ? format(date, 'MMM d, yyyy') : 'Unknown date';
}

/**
 * "Mar 5, 9:30 AM", with the zone's short name on a time the clock shows twice
 * ("Nov 2, 1:15 AM EST"); "Unknown time" for an instant that cannot be read.
 */
export function formatShortDateTime(value: string | Date): string {
  const date = typeof value === 'string' ? parseISO(value) : value;
  return isValid(date) ? clockTimeOf(date, 'MMM d, h:mm a') : 'Unknown time';
}

/** `no_show` → "No Show". */
export function titleCaseCode(code: string): string {
  return code
    .split('_')
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1))
    .join(' ');
}
