import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { nextFreeStart, proposalOrigin } from './bookingProposal';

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
// Clock times are read inside each test, in the suite's zone.
const busy = (...spans: [string, string][]) => spans;

describe('the proposed start of a new appointment', () => {
  inTimeZone('America/Chicago');

  it.each([
    ['during opening hours, the next quarter hour', '2025-03-12T10:07', 60, [], '2025-03-12T10:15'],
    ['on a quarter hour, that quarter hour', '2025-03-12T10:15', 60, [], '2025-03-12T10:15'],
    ['before opening, the opening', '2025-03-12T06:40', 60, [], '2025-03-12T08:00'],
    ['in the evening, the next working day’s opening', '2025-03-12T19:20', 60, [], '2025-03-13T08:00'],
    ['on Saturday afternoon, past Sunday to Monday', '2025-03-15T14:00', 60, [], '2025-03-17T08:00'],
    ['too long for what is left of the day, the next morning', '2025-03-12T15:30', 120, [], '2025-03-13T08:00'],
    ['too long for Saturday’s hours, Monday', '2025-03-15T09:00', 300, [], '2025-03-17T08:00'],
    [
      'a long visit that would run into the groomer’s next ones, after them',
      '2025-03-12T07:00',
      120,
      busy(['2025-03-12T08:30', '2025-03-12T08:45'], ['2025-03-12T08:45', '2025-03-12T10:00']),
      '2025-03-12T10:00',
    ],
    [
      'a gap too short for the visit, passed over for one that fits',
      '2025-03-12T10:07',
      90,
      busy(['2025-03-12T11:00', '2025-03-12T12:00'], ['2025-03-12T13:00', '2025-03-12T14:00']),
      '2025-03-12T14:00',
    ],
    ['a gap just long enough, taken', '2025-03-12T10:07', 45, busy(['2025-03-12T11:00', '2025-03-12T12:00']), '2025-03-12T10:15'],
    [
      'a visit already under way at the origin, after it',
      '2025-03-12T10:07',
      60,
      busy(['2025-03-12T10:00', '2025-03-12T11:00'], ['2025-03-12T11:00', '2025-03-12T11:50']),
      '2025-03-12T12:00',
    ],
    ['busy up to closing, the next working day', '2025-03-12T16:30', 30, busy(['2025-03-12T16:00', '2025-03-12T17:30']), '2025-03-13T08:00'],
  ] as [string, string, number, [string, string][], string][])('%s', (_, from, minutes, taken, expected) => {
    const busyTimes = taken.map(([start, end]) => ({ start: at(start), end: at(end) }));
    expect(nextFreeStart(at(from), minutes, hours, busyTimes)).toEqual(at(expected));
  });

  it('keeps the shop’s clock hours on the day the clock goes back', () => {
    // Sunday 2 November 2025 opens at 08:00 CST (14:00Z), not an hour early.
    const sunday = { ...hours, '0': weekday };
    expect(nextFreeStart(at('2025-11-02T00:30'), 60, sunday, []).toISOString()).toBe('2025-11-02T14:00:00.000Z');
  });

  it('is the next quarter hour when no day has room, and starts from 9:00 on a day ahead', () => {
    expect(nextFreeStart(at('2025-03-12T19:20'), 60, {}, [])).toEqual(at('2025-03-12T19:30'));
    expect(proposalOrigin(at('2025-03-20T00:00'), at('2025-03-12T19:20'))).toEqual(at('2025-03-20T09:00'));
    // Today and a day gone by both start from now.
    expect(proposalOrigin(at('2025-03-12T00:00'), at('2025-03-12T19:20'))).toEqual(at('2025-03-12T19:20'));
    expect(proposalOrigin(at('2025-03-03T00:00'), at('2025-03-12T19:20'))).toEqual(at('2025-03-12T19:20'));
  });
});
