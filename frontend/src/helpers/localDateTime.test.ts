import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { localDateTimeToInstant, localDateTimeValueAt, readLocalDateTime, showingOf, toLocalDateTimeValue } from './localDateTime';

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
    // Either edge of the gap.
    expect(readLocalDateTime('2025-03-09T01:59')).toEqual({ instant: '2025-03-09T07:59:00.000Z' });
    expect(readLocalDateTime('2025-03-09T03:00')).toEqual({ instant: '2025-03-09T08:00:00.000Z' });
  });

  it('asks which showing of a time the clock shows twice is meant, and reads the one chosen', () => {
    const repeated = {
      question: 'The clock goes back on November 2, 2025, so 1:30 AM happens twice that night. Choose 1:30 AM CDT or 1:30 AM CST.',
      first: { instant: '2025-11-02T06:30:00.000Z', label: '1:30 AM CDT' },
      second: { instant: '2025-11-02T07:30:00.000Z', label: '1:30 AM CST' },
    };
    expect(readLocalDateTime('2025-11-02T01:30')).toEqual({ unchosen: repeated.question, repeated });
    expect(readLocalDateTime('2025-11-02T01:30', 'first')).toEqual({ instant: repeated.first.instant, repeated });
    expect(readLocalDateTime('2025-11-02T01:30', 'second')).toEqual({ instant: repeated.second.instant, repeated });
    expect(localDateTimeToInstant('2025-11-02T01:30')).toBe(repeated.first.instant);
    expect([showingOf(repeated.first.instant), showingOf(repeated.second.instant)]).toEqual(['first', 'second']);
    // Either side of the hour shown twice happens once.
    expect(readLocalDateTime('2025-11-02T00:59', 'second')).toEqual({ instant: '2025-11-02T05:59:00.000Z' });
    expect(readLocalDateTime('2025-11-02T02:00')).toEqual({ instant: '2025-11-02T08:00:00.000Z' });
    expect(showingOf('2025-11-02T08:00:00.000Z')).toBeUndefined();
  });

  it('tells the two showings apart at every minute of the autumn night, and finds no other time shown twice', () => {
    // 1:00–1:59 AM happen twice: in CDT from 06:00Z, in CST from 07:00Z.
    const expected = (moment: number) =>
      moment < Date.parse('2025-11-02T06:00:00Z') || moment >= Date.parse('2025-11-02T08:00:00Z')
        ? undefined
        : moment < Date.parse('2025-11-02T07:00:00Z')
          ? 'first'
          : 'second';
    const wrong: string[] = [];
    for (let moment = Date.parse('2025-11-02T02:00:00Z'); moment <= Date.parse('2025-11-02T12:00:00Z'); moment += 60_000) {
      const instant = new Date(moment).toISOString();
      if (showingOf(instant) !== expected(moment)) wrong.push(`${instant}: ${showingOf(instant)}`);
    }
    // A time far from any change, and the spring night's skipped hour, happen once.
    for (const instant of ['2025-07-04T15:00:00.000Z', '2025-03-09T07:59:00.000Z', '2025-03-09T08:00:00.000Z']) {
      if (showingOf(instant) !== undefined) wrong.push(`${instant}: ${showingOf(instant)}`);
    }
    expect(wrong).toEqual([]);
  });

  it('writes local wall-clock values, counting days on the calendar across a time change', () => {
    expect(toLocalDateTimeValue(new Date('2025-03-12T14:05:00.000Z'))).toBe('2025-03-12T09:05');
    const lateSaturday = new Date('2025-03-09T05:30:00.000Z'); // 23:30 on Saturday the 8th
    expect(localDateTimeValueAt(0, 12, lateSaturday)).toBe('2025-03-08T12:00');
    expect(localDateTimeValueAt(1, 9, lateSaturday)).toBe('2025-03-09T09:00');
  });
});
