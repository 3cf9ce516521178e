// The span of local time the book shows: one day, or a week from Monday.
// Calendar steps go through date-fns so a day across a clock change is still
// one local day (23 or 25 hours), never a fixed 24 hours.
import { addDays, format, isSameDay, startOfDay, startOfWeek } from 'date-fns';

export type ScheduleView = 'day' | 'week';

export interface ScheduleRange {
  /** Local midnight of the first day shown. */
  start: Date;
  /** Local midnight after the last day shown. */
  end: Date;
}

export function scheduleRange(view: ScheduleView, date: Date): ScheduleRange {
  const start = view === 'day' ? startOfDay(date) : startOfWeek(date, { weekStartsOn: 1 });
  return { start, end: addDays(start, view === 'day' ? 1 : 7) };
}

/** Previous (−1) or next (+1) day in the day view, week in the week view. */
export function stepScheduleDate(view: ScheduleView, date: Date, direction: 1 | -1): Date {
  return addDays(startOfDay(date), direction * (view === 'day' ? 1 : 7));
}

/** The local midnights of the range, in order. */
export function daysOfRange({ start, end }: ScheduleRange): Date[] {
  const days: Date[] = [];
  for (let day = start; day < end; day = addDays(day, 1)) days.push(day);
  return days;
}

/** "Tuesday, March 4" for a day; "Mar 3 – Mar 9, 2025" for a week. */
export function scheduleRangeLabel(view: ScheduleView, date: Date): string {
  if (view === 'day') return format(date, 'EEEE, MMMM d');
  const { start, end } = scheduleRange('week', date);
  return `${format(start, 'MMM d')} – ${format(addDays(end, -1), 'MMM d, yyyy')}`;
}

/** Whether an RFC 3339 instant falls on the given local day. */
export function startsOnDay(instant: string, day: Date): boolean {
  return isSameDay(new Date(instant), day);
}
