import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { daysOfRange, scheduleRange, scheduleRangeLabel, stepScheduleDate } from './scheduleRange';

describe('the range the book loads', () => {
  inTimeZone('America/Chicago');

  it('is local midnight to local midnight across the spring and autumn clock changes', () => {
    // 9 March 2025 has 23 hours in Chicago; 2 November 2025 has 25.
    const spring = scheduleRange('day', new Date(2025, 2, 9, 15));
    expect([spring.start.toISOString(), spring.end.toISOString()]).toEqual(['2025-03-09T06:00:00.000Z', '2025-03-10T05:00:00.000Z']);
    const autumn = scheduleRange('day', new Date(2025, 10, 2, 1, 30));
    expect([autumn.start.toISOString(), autumn.end.toISOString()]).toEqual(['2025-11-02T05:00:00.000Z', '2025-11-03T06:00:00.000Z']);
  });

  it('runs a week from Monday 00:00, seven local days even when a clock change falls inside', () => {
    const week = scheduleRange('week', new Date(2025, 2, 9)); // a Sunday: its week began Monday 3 March
    expect([week.start.toISOString(), week.end.toISOString()]).toEqual(['2025-03-03T06:00:00.000Z', '2025-03-10T05:00:00.000Z']);
    expect(daysOfRange(week).map((day) => `${day.getDate()} ${day.getHours()}`)).toEqual(['3 0', '4 0', '5 0', '6 0', '7 0', '8 0', '9 0']);
    expect(scheduleRangeLabel('week', new Date(2025, 2, 5))).toBe('Mar 3 – Mar 9, 2025');
    expect(scheduleRangeLabel('week', new Date(2025, 11, 31))).toBe('Dec 29 – Jan 4, 2026');
  });

  it('steps a day or a week by the calendar and names the day', () => {
    expect(stepScheduleDate('day', new Date(2025, 2, 8), 1)).toEqual(new Date(2025, 2, 9));
    expect(stepScheduleDate('day', new Date(2025, 2, 9), 1)).toEqual(new Date(2025, 2, 10));
    expect(stepScheduleDate('week', new Date(2025, 2, 5), -1)).toEqual(new Date(2025, 1, 26));
    expect(scheduleRangeLabel('day', new Date(2025, 2, 4))).toBe('Tuesday, March 4');
  });
});
