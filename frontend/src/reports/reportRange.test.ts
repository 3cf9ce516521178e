import { afterEach, describe, expect, it, vi } from 'vitest';
import { exportFileName, presetDays, requestRange } from './reportRange';

// Node applies a changed TZ to the next date computation.
const useZone = (zone: string) => vi.stubEnv('TZ', zone);
afterEach(() => vi.unstubAllEnvs());

describe('report presets', () => {
  it.each([
    // Wednesday March 12, 2025.
    ['today', new Date(2025, 2, 12, 15), '2025-03-12', '2025-03-12'],
    ['week', new Date(2025, 2, 12, 15), '2025-03-10', '2025-03-12'],
    ['month', new Date(2025, 2, 12, 15), '2025-03-01', '2025-03-12'],
    // A Sunday belongs to the week that began the Monday before.
    ['week', new Date(2025, 2, 16, 9), '2025-03-10', '2025-03-16'],
    ['week', new Date(2025, 2, 10, 0, 5), '2025-03-10', '2025-03-10'],
  ] as const)('%s as of %s covers %s to %s', (preset, now, from, through) => {
    expect(presetDays(preset, now)).toEqual({ from, through });
  });
});

describe('the requested range', () => {
  it('runs from local midnight of the first day to local midnight after the last', () => {
    useZone('America/Chicago');
    expect(requestRange({ from: '2025-02-01', through: '2025-02-28' })).toEqual({
      from: '2025-02-01T06:00:00.000Z',
      to: '2025-03-01T06:00:00.000Z',
    });
  });

  it.each([
    ['the spring change', '2025-03-09', '2025-03-09T06:00:00.000Z', '2025-03-10T05:00:00.000Z', 23],
    ['the autumn change', '2025-11-02', '2025-11-02T05:00:00.000Z', '2025-11-03T06:00:00.000Z', 25],
    ['an ordinary day', '2025-03-12', '2025-03-12T05:00:00.000Z', '2025-03-13T05:00:00.000Z', 24],
  ])('asks for one calendar day across %s', (_case, day, from, to, hours) => {
    useZone('America/Chicago');
    const range = requestRange({ from: day, through: day })!;
    expect(range).toEqual({ from, to });
    expect((Date.parse(range.to) - Date.parse(range.from)) / 3_600_000).toBe(hours);
  });

  it('forms no range while a date field is empty or unreadable', () => {
    expect(requestRange({ from: '', through: '2025-03-12' })).toBeUndefined();
    expect(requestRange({ from: '2025-03-01', through: '' })).toBeUndefined();
    expect(requestRange({ from: '2025-02-30', through: '2025-03-12' })).toBeUndefined();
  });

  it('names the export after the two days as they stand', () => {
    expect(exportFileName({ from: '2025-03-01', through: '2025-03-12' })).toBe('tolvane-reports-2025-03-01-to-2025-03-12.csv');
  });
});
