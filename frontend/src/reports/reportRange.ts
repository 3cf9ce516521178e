import { addDays, format, isValid, parse, startOfDay, startOfMonth, startOfWeek } from 'date-fns';
import type { DateRange } from '../repository/records';

export type ReportPreset = 'today' | 'week' | 'month' | 'custom';

export interface ReportDays {
  /** First local calendar day, "YYYY-MM-DD". */
  from: string;
  /** Last local calendar day, included. */
  through: string;
}

const dayFormat = 'yyyy-MM-dd';

/** The days a preset covers as of `now`; every preset ends today. */
export function presetDays(preset: Exclude<ReportPreset, 'custom'>, now: Date): ReportDays {
  const first =
    preset === 'today' ? now : preset === 'week' ? startOfWeek(now, { weekStartsOn: 1 }) : startOfMonth(now);
  return { from: format(first, dayFormat), through: format(now, dayFormat) };
}

function localMidnight(day: string): Date | undefined {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(day)) return undefined;
  const parsed = parse(day, dayFormat, new Date());
  return isValid(parsed) ? startOfDay(parsed) : undefined;
}

/**
 * The half-open instant range the repository reads: from the local midnight
 * that starts the first day to the one that starts the day after the last.
 * Calendar arithmetic keeps a day 23 or 25 hours long across a clock change.
 * No range while either day is missing (a cleared date field).
 */
export function requestRange(days: ReportDays): DateRange | undefined {
  const start = localMidnight(days.from);
  const lastDay = localMidnight(days.through);
  if (start === undefined || lastDay === undefined) return undefined;
  return { from: start.toISOString(), to: addDays(lastDay, 1).toISOString() };
}

export function exportFileName(days: ReportDays): string {
  return `tolvane-reports-${days.from}-to-${days.through}.csv`;
}
