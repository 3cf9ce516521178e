import { formatShortDateTime } from '../../helpers/dates';
import type { WaitlistEntry } from '../../repository/records';

const shortWeekdays = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'] as const;

/** "Dana Reyes · priority 2 · prefers Mon": the owner, the priority and the first preferred weekday. */
export function entryDetails(entry: WaitlistEntry, ownerName: string | undefined): string {
  const firstWeekday = entry.preferredWeekdays[0];
  const weekday = firstWeekday === undefined ? undefined : shortWeekdays[firstWeekday];
  return `${ownerName ?? 'Owner'} · priority ${entry.priority}${weekday === undefined ? '' : ` · prefers ${weekday}`}`;
}

/** The entry's note, when it has one worth showing. */
export function entryNote(entry: WaitlistEntry): string | undefined {
  const note = entry.notes?.trim() ?? '';
  return note === '' ? undefined : note;
}

/** "Biscuit booked for Mar 13, 9:00 AM." */
export function bookedSentence(petName: string | undefined, startsAt: string): string {
  return `${petName ?? 'Pet'} booked for ${formatShortDateTime(startsAt)}.`;
}
