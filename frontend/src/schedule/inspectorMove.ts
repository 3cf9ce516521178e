import { format } from 'date-fns';
import { showingOf, toLocalDateTimeValue, typedInstant, type Showing } from '../helpers/localDateTime';
import { readWholeNumberWithin } from '../helpers/wholeNumber';
import { snapMinutes } from './gridGeometry';

const longestMinutes = 1440;

export const moveSentences = {
  unreadableStart: 'Enter the start time as hours and minutes.',
  unreadableLength: `Enter the length in whole minutes, from ${snapMinutes} to 1,440.`,
} as const;

export interface InspectorMove {
  /** Absent when the person left the start as it was: the visit keeps its instant. */
  startsAt?: string;
  groomerId: string | null;
  durationMinutes: number;
}

/** What the inspector's form holds: the start time ("HH:MM"), which showing of it, the groomer and the length. */
export interface InspectorMoveValues {
  time: string;
  showing: Showing | undefined;
  groomerId: string;
  length: string;
}

/** A start as the form shows it: its clock time and which showing of it. */
const shownStart = (startsAt: string) => ({ time: format(new Date(startsAt), 'HH:mm'), showing: showingOf(startsAt) });

/** The form's first values for a visit: its own start, groomer and length. */
export function inspectorMoveValues(startsAt: string, endsAt: string, groomerId: string | null | undefined): InspectorMoveValues {
  const length = Math.round((new Date(endsAt).getTime() - new Date(startsAt).getTime()) / 60_000);
  return { ...shownStart(startsAt), groomerId: groomerId ?? '', length: String(length) };
}

/** The date-and-time text of a typed time on the visit's own day. */
export const onVisitDay = (startsAt: string, time: string) => `${toLocalDateTimeValue(new Date(startsAt)).slice(0, 10)}T${time.trim()}`;

/**
 * The reschedule the inspector's form asks for, or the sentence that stops it.
 * The start is sent only when the time or its showing changed: a start rebuilt
 * from the shown clock time could land on the other showing of a repeated hour.
 */
export function readInspectorMove(startsAt: string, values: InspectorMoveValues): { move: InspectorMove } | { error: string } {
  const { time, showing, groomerId, length } = values;
  const clock = /^(\d{2}):(\d{2})$/.exec(time.trim());
  if (clock === null || Number(clock[1]) > 23 || Number(clock[2]) > 59) return { error: moveSentences.unreadableStart };
  const durationMinutes = readWholeNumberWithin(length, snapMinutes, longestMinutes);
  if (durationMinutes === undefined) return { error: moveSentences.unreadableLength };
  const move = { groomerId: groomerId === '' ? null : groomerId, durationMinutes };
  const stored = shownStart(startsAt);
  if (time.trim() === stored.time && showing === stored.showing) return { move };
  const start = typedInstant(onVisitDay(startsAt, time), showing, moveSentences.unreadableStart);
  if ('error' in start) return start;
  return { move: { ...move, startsAt: start.instant } };
}
