import { addWeeks, format } from 'date-fns';

// Instants are RFC 3339 UTC texts with milliseconds, all of one form, so they
// order as texts the way they order in time.

const minute = 60_000;

export function compareInstants(left: string, right: string): number {
  if (left === right) return 0;
  return left < right ? -1 : 1;
}

export function plusMinutes(instant: string, minutes: number): string {
  return new Date(Date.parse(instant) + minutes * minute).toISOString();
}

/** The whole minutes from one instant to another, rounded. */
export function minutesBetween(startsAt: string, endsAt: string): number {
  return Math.round((Date.parse(endsAt) - Date.parse(startsAt)) / minute);
}

/**
 * The instant `weeks` weeks on along this computer's calendar, at the same
 * local clock time across changes to and from daylight-saving time: a time the
 * clocks skip that day comes as far after the change, one they show twice is
 * the first (as `Date` reads local times).
 */
export function plusLocalWeeks(instant: string, weeks: number): string {
  return addWeeks(new Date(instant), weeks).toISOString();
}

/** The date "YYYY-MM-DD" of an instant on this computer's calendar. */
export function localDate(instant: string): string {
  return format(new Date(instant), 'yyyy-MM-dd');
}
