import { addDays, set, startOfDay } from 'date-fns';

/**
 * Every date of the demo shop is computed from one reference instant, so the
 * shop always looks current: history behind today, a busy board today and a
 * filled book ahead. Calendar days are the reference's local days.
 */
export interface DemoClock {
  /** The reference day's local wall-clock time, moved by whole local days, as RFC 3339 UTC text. */
  dayAt(days: number, hour: number, minute?: number): string;
  /** The reference instant moved by whole local days, as its UTC calendar date. */
  dayDate(days: number): string;
  /** The local weekday (0 = Sunday) of the reference day moved by whole local days. */
  weekday(days: number): number;
  /** The reference instant itself. */
  now: string;
  /** 420 days before the reference day at 09:00: when the shop's records were created. */
  origin: string;
}

export function demoClock(reference: Date): DemoClock {
  const day = startOfDay(reference);
  const dayAt = (days: number, hour: number, minute = 0) =>
    addDays(set(day, { hours: hour, minutes: minute, seconds: 0, milliseconds: 0 }), days).toISOString();
  return {
    dayAt,
    dayDate: (days) => addDays(reference, days).toISOString().slice(0, 10),
    weekday: (days) => addDays(day, days).getDay(),
    now: reference.toISOString(),
    origin: dayAt(-420, 9),
  };
}
