// This computer's wall clock, where another program's visit times were written.
import type { CalendarDay } from './importDates';
import type { ClockTime } from './importValues';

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
