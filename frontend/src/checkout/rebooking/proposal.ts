import { addWeeks, format, parseISO } from 'date-fns';
import { localDateTimeToInstant } from '../../helpers/localDateTime';
import { readWholeNumberWithin } from '../../helpers/wholeNumber';

export const suggestedIntervals = [2, 3, 4, 5, 6, 8];
export const longestIntervalWeeks = 52;
export const mostFutureVisits = 60;

export const rebookingSentences = {
  unreadableInterval: `Enter the interval as whole weeks, from 1 to ${longestIntervalWeeks}.`,
  unreadableCount: `Enter from 1 to ${mostFutureVisits} future visits.`,
} as const;

/** The local date and time `weeks` after the source visit's start, same time of day. */
export function proposedStart(sourceStartsAt: string, weeks: number): { date: string; time: string } {
  const start = addWeeks(parseISO(sourceStartsAt), weeks);
  return { date: format(start, 'yyyy-MM-dd'), time: format(start, 'HH:mm') };
}

/** A typed interval that counts: a whole number of weeks within the series limit. */
export function readInterval(text: string): number | undefined {
  if (!/^\d+$/.test(text.trim())) return undefined;
  const weeks = Number(text);
  return weeks >= 1 && weeks <= longestIntervalWeeks ? weeks : undefined;
}

/** The RFC 3339 instant of a local date and time, or none when they do not make one. */
export function chosenInstant(date: string, time: string): string | undefined {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(date) || !/^\d{2}:\d{2}$/.test(time)) return undefined;
  return localDateTimeToInstant(`${date}T${time}`);
}

/** What stops a series before it is sent: a typed interval or a visit count that does not read. */
export function seriesProblem(customInterval: string, countText: string): string | undefined {
  if (customInterval.trim() !== '' && readInterval(customInterval) === undefined) return rebookingSentences.unreadableInterval;
  if (readWholeNumberWithin(countText, 1, mostFutureVisits) === undefined) return rebookingSentences.unreadableCount;
  return undefined;
}
