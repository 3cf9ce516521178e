import { format } from 'date-fns';
import { readLocalDateTime } from '../helpers/localDateTime';
import { readWholeNumberWithin } from '../helpers/wholeNumber';
import { snapMinutes } from './gridGeometry';

const longestMinutes = 1440;

export const moveSentences = {
  unreadableStart: 'Enter the start time as hours and minutes.',
  unreadableLength: `Enter the length in whole minutes, from ${snapMinutes} to 1,440.`,
} as const;

export interface InspectorMove {
  startsAt: string;
  groomerId: string | null;
  durationMinutes: number;
}

/**
 * The reschedule the inspector's form asks for: the start time ("HH:MM") on the
 * visit's own day, the groomer and the length; or the sentence that stops it.
 */
export function readInspectorMove(day: Date, time: string, groomerId: string, length: string): { move: InspectorMove } | { error: string } {
  const clock = /^(\d{2}):(\d{2})$/.exec(time.trim());
  const hours = Number(clock?.[1]);
  const minutes = Number(clock?.[2]);
  if (clock === null || hours > 23 || minutes > 59) return { error: moveSentences.unreadableStart };
  const durationMinutes = readWholeNumberWithin(length, snapMinutes, longestMinutes);
  if (durationMinutes === undefined) return { error: moveSentences.unreadableLength };
  const start = readLocalDateTime(`${format(day, 'yyyy-MM-dd')}T${time.trim()}`);
  if (start === undefined) return { error: moveSentences.unreadableStart };
  if ('skipped' in start) return { error: start.skipped };
  return { move: { startsAt: start.instant, groomerId: groomerId === '' ? null : groomerId, durationMinutes } };
}
