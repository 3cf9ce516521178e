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
