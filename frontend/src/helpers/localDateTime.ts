import { addDays, format, isValid, parse, setHours, startOfDay } from 'date-fns';

// The text of a date-and-time input ("2025-03-12T09:00") is a wall-clock time
// on this computer; the repository takes instants.
const inputPattern = "yyyy-MM-dd'T'HH:mm";

/** The date-and-time input's text for a moment, in the computer's time zone. */
export function toLocalDateTimeValue(moment: Date): string {
  return format(moment, inputPattern);
}

/** The input's text for a whole hour, a number of days from today (0 is today). */
export function localDateTimeValueAt(daysFromToday: number, hour: number, today = new Date()): string {
  return toLocalDateTimeValue(setHours(addDays(startOfDay(today), daysFromToday), hour));
}

/** The RFC 3339 UTC instant of a date-and-time input's text; undefined when it does not read. */
export function localDateTimeToInstant(value: string): string | undefined {
  const moment = parse(value.trim(), inputPattern, new Date());
  return isValid(moment) ? moment.toISOString() : undefined;
}
