import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatShortDate, formatShortDateTime, titleCaseCode } from './dates';

// Node applies a changed TZ to the next date computation.
const useZone = (zone: string) => vi.stubEnv('TZ', zone);

afterEach(() => {
  vi.unstubAllEnvs();
});

describe('formatShortDate', () => {
  it.each(['Pacific/Honolulu', 'UTC', 'Asia/Tokyo', 'Pacific/Kiritimati'])('shows a calendar date as that day in %s', (zone) => {
    useZone(zone);
    expect(formatShortDate('2025-03-05')).toBe('Mar 5, 2025');
  });

  it('shows an instant as its local day', () => {
    useZone('America/New_York');
    expect(formatShortDate('2025-03-05T03:30:00.000Z')).toBe('Mar 4, 2025');
    useZone('UTC');
    expect(formatShortDate('2025-03-05T03:30:00.000Z')).toBe('Mar 5, 2025');
  });

  it.each([
    [null, 'Not yet'],
    [undefined, 'Not yet'],
    ['', 'Not yet'],
    ['next Tuesday', 'Unknown date'],
    ['2025-02-30', 'Unknown date'],
  ])('shows %j as %s', (value, text) => {
    expect(formatShortDate(value)).toBe(text);
  });
});

describe('formatShortDateTime', () => {
  it('shows month, day, hour and two-digit minute in local time', () => {
    useZone('America/Chicago');
    expect(formatShortDateTime('2025-03-05T15:30:00.000Z')).toBe('Mar 5, 9:30 AM');
    expect(formatShortDateTime('2025-03-05T18:05:00.000Z')).toBe('Mar 5, 12:05 PM');
  });

  it('shows an unreadable instant as unknown', () => {
    expect(formatShortDateTime('soon')).toBe('Unknown time');
  });

  // The night of 7 November 2027 New York's clock goes back from 2:00 AM EDT to 1:00 AM EST.
  it.each([
    ['2027-11-07T05:15:00.000Z', 'Nov 7, 1:15 AM EDT'],
    ['2027-11-07T06:15:00.000Z', 'Nov 7, 1:15 AM EST'],
    ['2027-11-07T07:15:00.000Z', 'Nov 7, 2:15 AM'],
  ])('tells the showings of a time the clock shows twice apart: %s is %s', (instant, text) => {
    useZone('America/New_York');
    expect(formatShortDateTime(instant)).toBe(text);
  });
});

describe('titleCaseCode', () => {
  it.each([
    ['no_show', 'No Show'],
    ['ready_for_pickup', 'Ready For Pickup'],
    ['misc', 'Misc'],
  ])('%s gives %s', (code, words) => {
    expect(titleCaseCode(code)).toBe(words);
  });
});
