import { addWeeks, format, parseISO } from 'date-fns';
import { showingOf, typedInstant, type Showing } from '../../helpers/localDateTime';
import { readWholeNumberWithin } from '../../helpers/wholeNumber';

export const suggestedIntervals = [2, 3, 4, 5, 6, 8];
export const longestIntervalWeeks = 52;
export const mostFutureVisits = 60;

export const rebookingSentences = {
  unreadableStart: 'Choose a valid date and time for the next appointment.',
  unreadableInterval: `Enter the interval as whole weeks, from 1 to ${longestIntervalWeeks}.`,
  unreadableCount: `Enter from 1 to ${mostFutureVisits} future visits.`,
} as const;

/** The next visit's local date and time, and which showing of that time where the clock shows it twice. */
export interface RebookingWhen {
  date: string;
  time: string;
  showing?: Showing | undefined;
}

/** The local date and time `weeks` after the source visit's start, same time of day. */
export function proposedStart(sourceStartsAt: string, weeks: number): RebookingWhen {
  const start = addWeeks(parseISO(sourceStartsAt), weeks);
  return { date: format(start, 'yyyy-MM-dd'), time: format(start, 'HH:mm'), showing: showingOf(start.toISOString()) };
}

/** The date-and-time text of the typed date and time. */
export const whenText = ({ date, time }: RebookingWhen) => `${date}T${time}`;

/** A typed interval that counts: a whole number of weeks within the series limit. */
export function readInterval(text: string): number | undefined {
  if (!/^\d+$/.test(text.trim())) return undefined;
  const weeks = Number(text);
  return weeks >= 1 && weeks <= longestIntervalWeeks ? weeks : undefined;
}

/** The RFC 3339 instant of the typed date and time, or the sentence that stops the booking. */
export const chosenInstant = (when: RebookingWhen) => typedInstant(whenText(when), when.showing, rebookingSentences.unreadableStart);

/** What stops a series before it is sent: a typed interval or a visit count that does not read. */
export function seriesProblem(customInterval: string, countText: string): string | undefined {
  if (customInterval.trim() !== '' && readInterval(customInterval) === undefined) return rebookingSentences.unreadableInterval;
  if (readWholeNumberWithin(countText, 1, mostFutureVisits) === undefined) return rebookingSentences.unreadableCount;
  return undefined;
}
