import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import {
  blockGeometry,
  cardGeometry,
  clickStart,
  dropStart,
  gridHeight,
  gridHours,
  gridWindowFor,
  resizedLength,
  type GridWindow,
} from './gridGeometry';

// Wall-clock times of 4 March 2025 in Chicago (UTC−6), written as instants.
const at = (time: string, day = '2025-03-04') => new Date(`${day}T${time}:00-06:00`).toISOString();
const span = (start: string, end: string, endDay?: string) => ({ startsAt: at(start), endsAt: at(end, endDay) });

describe('the day grid', () => {
  inTimeZone('America/Chicago');
  const day = () => new Date(2025, 2, 4);
  const ordinary = (): GridWindow => ({ day: day(), firstHour: 8, endHour: 19 });

  it('keeps 08:00–19:00 when the day fits, and widens by whole hours to hold an early or late visit or block', () => {
    const cases: [string, ReturnType<typeof span>[], number, number][] = [
      ['empty day', [], 8, 19],
      ['all inside', [span('08:00', '19:00')], 8, 19],
      ['starts 07:00', [span('07:00', '08:00')], 7, 19],
      ['ends 19:15', [span('18:30', '19:15')], 8, 20],
      ['both sides', [span('06:45', '07:30'), span('19:00', '20:00')], 6, 20],
      // Began the day before: only its end, on this day, counts.
      ['overnight block ending 07:30', [{ startsAt: at('22:00', '2025-03-03'), endsAt: at('07:30') }], 7, 19],
      // Covers the day from edge to edge: no edge of it falls on the day.
      ['three-day vacation', [{ startsAt: at('00:00', '2025-03-03'), endsAt: at('00:00', '2025-03-06') }], 8, 19],
      ['runs past midnight', [span('23:30', '00:30', '2025-03-05')], 8, 24],
    ];
    for (const [name, spans, firstHour, endHour] of cases) {
      const window = gridWindowFor(day(), spans);
      expect([name, window.firstHour, window.endHour]).toEqual([name, firstHour, endHour]);
    }
    expect(gridHeight(ordinary())).toBeCloseTo(693);
  });

  it('places cards by whole minutes from the first hour, at least 20 minutes long and 34 px high', () => {
    expect(cardGeometry(ordinary(), span('09:00', '10:30'))).toEqual({ top: 63, height: 90 * 1.05 - 3, lengthMinutes: 90 });
    // A ten-minute visit is drawn as twenty minutes, and no lower than 34 px.
    expect(cardGeometry(ordinary(), span('14:00', '14:10'))).toEqual({ top: 360 * 1.05, height: 34, lengthMinutes: 20 });
    // Seconds are dropped from the position.
    expect(cardGeometry(ordinary(), { startsAt: at('08:10').replace(':00.000Z', ':40.000Z'), endsAt: at('09:10') }).top).toBeCloseTo(10.5);
    // On a widened grid a 07:00 visit is on the grid, not above it.
    const early = gridWindowFor(day(), [span('07:00', '08:00')]);
    expect(cardGeometry(early, span('07:00', '08:00')).top).toBe(0);
    expect(cardGeometry(early, span('08:00', '09:00')).top).toBeCloseTo(63);
  });

  it('clips blocks to the grid: from the top when begun before, to the bottom when ending after, at least 20 px', () => {
    const window = ordinary();
    expect(blockGeometry(window, span('12:00', '13:00'))).toEqual({ top: 240 * 1.05, height: 63 });
    expect(blockGeometry(window, { startsAt: at('09:00', '2025-03-03'), endsAt: at('10:00') })).toEqual({ top: 0, height: 126 });
    const running = blockGeometry(window, { startsAt: at('17:00'), endsAt: at('09:00', '2025-03-05') });
    expect(running.top + running.height).toBeCloseTo(693);
    expect(blockGeometry(window, span('12:00', '12:05')).height).toBe(20);
  });

  it('snaps drops and clicks to the quarter hour; a drop is held at the last quarter hour of the grid', () => {
    const window = ordinary();
    const local = (date: Date) => `${date.getHours()}:${String(date.getMinutes()).padStart(2, '0')}`;
    const cases: [number, string, string][] = [
      [0, '8:00', '8:00'],
      [-40, '8:00', '8:00'],
      [7.8, '8:00', '8:00'], // 7.4 minutes rounds down
      [8, '8:15', '8:15'], // 7.6 minutes rounds up
      [63 * 6 + 10, '14:15', '14:15'],
      [690, '18:45', '19:00'],
      [800, '18:45', '20:45'],
    ];
    for (const [pixels, dropped, clicked] of cases) {
      expect([pixels, local(dropStart(window, pixels)), local(clickStart(window, pixels))]).toEqual([pixels, dropped, clicked]);
    }
    const late = gridWindowFor(day(), [span('19:30', '20:30')]);
    expect(local(dropStart(late, 5000))).toBe('20:45');
  });

  it('resizes in quarter hours from the drawn length, never below 15 minutes', () => {
    const cases: [number, number, number][] = [
      [60, 0, 60],
      [20, 0, 15], // the drawn 20 minutes rounds to the nearest quarter hour
      [60, 31.5, 90],
      [60, 15, 75], // 14.3 minutes rounds up
      [60, -200, 15],
      [60, -1000, 15],
    ];
    for (const [drawn, travel, length] of cases) expect([drawn, travel, resizedLength(drawn, travel)]).toEqual([drawn, travel, length]);
  });

  it('follows the real local times of the days the clocks change', () => {
    const labels = (window: GridWindow) => gridHours(window).map(({ hour, minutes }) => `${hour}@${minutes}`);
    // 9 March 2025: 02:00 CST becomes 03:00 CDT. A 90-minute visit from 01:30 ends at 04:00.
    const springDay = new Date(2025, 2, 9);
    const spring = { startsAt: '2025-03-09T01:30:00-06:00', endsAt: '2025-03-09T04:00:00-05:00' };
    const forward = gridWindowFor(springDay, [spring]);
    expect(labels(forward).slice(0, 4)).toEqual(['1@0', '3@60', '4@120', '5@180']);
    expect(labels(forward).at(-1)).toBe('19@1020');
    expect(gridHeight(forward)).toBeCloseTo(1020 * 1.05);
    const card = cardGeometry(forward, spring);
    expect(card).toEqual({ top: 30 * 1.05, height: 90 * 1.05 - 3, lengthMinutes: 90 });
    // The card ends on the 4 AM line, and a click there books 04:00 local.
    expect(card.top + card.height + 3).toBeCloseTo(120 * 1.05);
    expect(clickStart(forward, 120 * 1.05).toISOString()).toBe('2025-03-09T09:00:00.000Z');

    // 2 November 2025: 02:00 CDT becomes 01:00 CST, so 1 AM comes twice.
    const fallDay = new Date(2025, 10, 2);
    const secondOne = { startsAt: '2025-11-02T01:30:00-06:00', endsAt: '2025-11-02T02:30:00-06:00' };
    const back = gridWindowFor(fallDay, [{ startsAt: '2025-11-02T00:30:00-05:00', endsAt: '2025-11-02T01:00:00-05:00' }, secondOne]);
    expect(labels(back).slice(0, 5)).toEqual(['0@0', '1@60', '1@120', '2@180', '3@240']);
    expect(gridHeight(back)).toBeCloseTo(20 * 60 * 1.05);
    expect(cardGeometry(back, secondOne).top).toBeCloseTo(150 * 1.05);
    expect(blockGeometry(back, secondOne)).toEqual({ top: 150 * 1.05, height: 63 });
  });
});
