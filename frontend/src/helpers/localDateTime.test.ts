import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { localDateTimeToInstant, localDateTimeValueAt, readLocalDateTime, toLocalDateTimeValue } from './localDateTime';

describe('date-and-time input values', () => {
  inTimeZone('America/Chicago');

  it.each([
    ['2025-03-12T09:00', '2025-03-12T14:00:00.000Z'],
    // Either side of the spring change: CST is UTC−6, CDT UTC−5.
    ['2025-03-08T12:00', '2025-03-08T18:00:00.000Z'],
    ['2025-03-10T12:00', '2025-03-10T17:00:00.000Z'],
    [' 2025-12-31T23:45 ', '2026-01-01T05:45:00.000Z'],
  ])('reads %j as the instant %s', (value, instant) => {
    expect(localDateTimeToInstant(value)).toBe(instant);
  });

  it.each(['', '2025-03-12', '2025-02-30T09:00', '2025-03-12T25:00', 'tomorrow', '2025-03-12T10:3', '2025-03-12T9:30'])('refuses %j', (value) => {
    expect(localDateTimeToInstant(value)).toBeUndefined();
    expect(readLocalDateTime(value)).toBeUndefined();
  });

  it('never moves a time the clock skips: it says so instead', () => {
    const skipped =
      'The clock skips from 2:00 AM to 3:00 AM on March 9, 2025, so 2:30 AM does not happen that day. Choose another time.';
    expect(readLocalDateTime('2025-03-09T02:30')).toEqual({ skipped });
    expect(readLocalDateTime('2025-03-09T02:00')).toEqual({ skipped: skipped.replace('so 2:30', 'so 2:00') });
    expect(localDateTimeToInstant('2025-03-09T02:30')).toBeUndefined();
    // Either edge of the gap, and the hour shown twice in autumn (its first showing).
    expect(readLocalDateTime('2025-03-09T01:59')).toEqual({ instant: '2025-03-09T07:59:00.000Z' });
    expect(readLocalDateTime('2025-03-09T03:00')).toEqual({ instant: '2025-03-09T08:00:00.000Z' });
    expect(readLocalDateTime('2025-11-02T01:30')).toEqual({ instant: '2025-11-02T06:30:00.000Z' });
  });

  it('writes local wall-clock values, counting days on the calendar across a time change', () => {
    expect(toLocalDateTimeValue(new Date('2025-03-12T14:05:00.000Z'))).toBe('2025-03-12T09:05');
    const lateSaturday = new Date('2025-03-09T05:30:00.000Z'); // 23:30 on Saturday the 8th
    expect(localDateTimeValueAt(0, 12, lateSaturday)).toBe('2025-03-08T12:00');
    expect(localDateTimeValueAt(1, 9, lateSaturday)).toBe('2025-03-09T09:00');
  });
});
