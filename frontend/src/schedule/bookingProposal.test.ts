import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { nextFreeStart, proposedStart } from './bookingProposal';

// Monday to Friday 8:00–17:00, Saturday 9:00–13:00, closed on Sunday.
const weekday = { open: '08:00', close: '17:00', closed: false };
const hours = {
  '0': { open: '08:00', close: '17:00', closed: true },
  '1': weekday,
  '2': weekday,
  '3': weekday,
  '4': weekday,
  '5': weekday,
  '6': { open: '09:00', close: '13:00', closed: false },
};
const at = (text: string) => new Date(text);

describe('the proposed start of a new appointment', () => {
  inTimeZone('America/Chicago');

  it.each([
    ['during opening hours, the next quarter hour', '2025-03-12T10:07', '2025-03-12T10:15'],
    ['on a quarter hour, that quarter hour', '2025-03-12T10:15', '2025-03-12T10:15'],
    ['before opening, the opening', '2025-03-12T06:40', '2025-03-12T08:00'],
    ['in the evening, the next working day’s opening', '2025-03-12T19:20', '2025-03-13T08:00'],
    ['on Saturday afternoon, past Sunday to Monday', '2025-03-15T14:00', '2025-03-17T08:00'],
  ])('%s', (_, now, expected) => {
    expect(nextFreeStart(at(now), hours, [])).toEqual(at(expected));
  });

  it('steps past the groomer’s visits, back to back', () => {
    const busy = [
      { start: at('2025-03-12T10:00'), end: at('2025-03-12T11:00') },
      { start: at('2025-03-12T11:00'), end: at('2025-03-12T11:50') },
    ];
    expect(nextFreeStart(at('2025-03-12T10:07'), hours, busy)).toEqual(at('2025-03-12T12:00'));
    // Busy up to closing: the next working day.
    expect(nextFreeStart(at('2025-03-12T16:30'), hours, [{ start: at('2025-03-12T16:00'), end: at('2025-03-12T17:30') }])).toEqual(
      at('2025-03-13T08:00'),
    );
  });

  it('is the next quarter hour when no day is open, and 9:00 on a day ahead', () => {
    expect(nextFreeStart(at('2025-03-12T19:20'), {}, [])).toEqual(at('2025-03-12T19:30'));
    expect(proposedStart(at('2025-03-20T00:00'), at('2025-03-12T19:20'), hours, [])).toEqual(at('2025-03-20T09:00'));
    // Today and a day gone by both start from now.
    expect(proposedStart(at('2025-03-12T00:00'), at('2025-03-12T19:20'), hours, [])).toEqual(at('2025-03-13T08:00'));
    expect(proposedStart(at('2025-03-03T00:00'), at('2025-03-12T19:20'), hours, [])).toEqual(at('2025-03-13T08:00'));
  });
});
