// Time away: its kinds, the form that records it and the line that lists it.
import { isSameDay } from 'date-fns';
import { localDateTimeValueAt, typedInstant, type Showing } from '../helpers/localDateTime';
import type { ScheduleBlock, ScheduleBlockInput } from '../repository/records';

export type TimeAwayType = 'break' | 'vacation' | 'sick' | 'blocked' | 'override';

export const timeAwayTypes: ReadonlyArray<{ value: TimeAwayType; label: string }> = [
  { value: 'break', label: 'Break' },
  { value: 'vacation', label: 'Vacation' },
  { value: 'sick', label: 'Sick day' },
  { value: 'blocked', label: 'Blocked time' },
  { value: 'override', label: 'Temporary override' },
];

export interface TimeAwayValues {
  type: TimeAwayType;
  title: string;
  /** Date-and-time input texts. */
  from: string;
  until: string;
  /** Which showing of each is meant, where the clock shows that time twice. */
  fromShowing?: Showing | undefined;
  untilShowing?: Showing | undefined;
  note: string;
}

/** A vacation from today at 08:00 until tomorrow at 17:00. */
export function initialTimeAway(today = new Date()): TimeAwayValues {
  return {
    type: 'vacation',
    title: '',
    from: localDateTimeValueAt(0, 8, today),
    until: localDateTimeValueAt(1, 17, today),
    note: '',
  };
}

export const unreadableTimeAway = 'Enter the date and time the time away starts and ends.';

/** The block to store, titled by its type when the title is blank; or the sentence that stops it. */
export function timeAwayInput(values: TimeAwayValues, staffId: string): ScheduleBlockInput | { error: string } {
  const starts = typedInstant(values.from, values.fromShowing, unreadableTimeAway);
  if ('error' in starts) return starts;
  const ends = typedInstant(values.until, values.untilShowing, unreadableTimeAway);
  if ('error' in ends) return ends;
  const typeLabel = timeAwayTypes.find(({ value }) => value === values.type)?.label;
  const note = values.note.trim();
  return {
    staffId,
    blockType: values.type,
    title: values.title.trim() || typeLabel || 'Time away',
    startsAt: starts.instant,
    endsAt: ends.instant,
    ...(note === '' ? {} : { notes: note }),
  };
}

/** What the dialog says once the entry is stored: named by the title as typed, else "Time away". */
export function timeAwayAddedSentence(values: Pick<TimeAwayValues, 'title'>): string {
  return `${values.title.trim() || 'Time away'} was added to the schedule.`;
}

const day = (moment: Date) => moment.toLocaleDateString(undefined, { month: 'short', day: 'numeric' });
const clock = (moment: Date) => moment.toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' });

/** "Mar 12, 9:00 AM – 5:00 PM" within one local day, else "Mar 12 – Mar 14". */
export function timeAwayLine(block: Pick<ScheduleBlock, 'startsAt' | 'endsAt'>): string {
  const starts = new Date(block.startsAt);
  const ends = new Date(block.endsAt);
  return isSameDay(starts, ends) ? `${day(starts)}, ${clock(starts)} – ${clock(ends)}` : `${day(starts)} – ${day(ends)}`;
}
