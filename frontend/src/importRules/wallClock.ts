// This computer's wall clock, where another program's visit times were written.
import { repeatedIn, readLocalDateTime } from '../helpers/localDateTime';
import { formatCalendarDay, type CalendarDay } from './importDates';
import { formatClockTime, type ClockTime } from './importValues';

/** The moment the wall clock shows `time` on `day`, as the platform places it. */
export function wallClockMoment(day: CalendarDay, time: ClockTime): Date {
  const moment = new Date(2000, 0, 1);
  moment.setFullYear(day.year, day.month - 1, day.day);
  moment.setHours(time.hour, time.minute, 0, 0);
  return moment;
}

/**
 * Whether the wall clock never shows `time` on `day`: the hour the clocks move
 * forward is skipped, and the platform would quietly take 2:30 for 3:30.
 */
export function isSkippedWallClockTime(day: CalendarDay, time: ClockTime): boolean {
  const moment = wallClockMoment(day, time);
  return moment.getHours() !== time.hour || moment.getMinutes() !== time.minute || moment.getDate() !== day.day;
}

/**
 * When the wall clock shows `time` twice on `day` (the night the clocks go
 * back), both showings as the app names them ("1:30 AM EDT", "1:30 AM EST"):
 * `stored`, the one the platform places it at and an import keeps, and
 * `other`; undefined for a time shown once.
 */
export function repeatedWallClockTime(day: CalendarDay, time: ClockTime): { stored: string; other: string } | undefined {
  const repeated = repeatedIn(readLocalDateTime(`${formatCalendarDay(day)}T${formatClockTime(time)}`));
  if (repeated === undefined) return undefined;
  const placedSecond = wallClockMoment(day, time).toISOString() === repeated.second.instant;
  const [stored, other] = placedSecond ? [repeated.second, repeated.first] : [repeated.first, repeated.second];
  return { stored: stored.label, other: other.label };
}
