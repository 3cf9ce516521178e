import { typedInstant, type Showing } from '../../helpers/localDateTime';
import type { BookFromWaitlistInput, Id, Staff, WaitlistEntry } from '../../repository/records';

export const bookingSentences = {
  noGroomer: 'Choose the groomer whose lane this visit goes in.',
  unreadableStart: 'Enter the date and time of the visit.',
} as const;

/** The groomer the form starts on: the entry's preferred one when the schedule has that lane, else none. */
export function startingGroomer(entry: WaitlistEntry, groomers: readonly Pick<Staff, 'id'>[]): Id | '' {
  const preferred = entry.preferredGroomerId;
  return preferred != null && groomers.some((groomer) => groomer.id === preferred) ? preferred : '';
}

/**
 * The booking to send, or the sentence that stops it on the page. A visit
 * always goes to a named groomer: one booked without a groomer has no lane on
 * the schedule.
 */
export function readWaitlistBooking(
  entryId: Id,
  dateTime: string,
  showing: Showing | undefined,
  groomerId: Id | '',
): { input: BookFromWaitlistInput } | { error: string } {
  const start = typedInstant(dateTime, showing, bookingSentences.unreadableStart);
  if ('error' in start) return start;
  if (groomerId === '') return { error: bookingSentences.noGroomer };
  return { input: { entryId, startsAt: start.instant, groomerId } };
}
