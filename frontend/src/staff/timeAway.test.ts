import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { initialTimeAway, timeAwayInput, timeAwayLine, unreadableTimeAway } from './timeAway';

describe('the time-away line', () => {
  inTimeZone('America/Chicago');

  it.each([
    ['an evening that crosses midnight UTC only', '2025-03-12T23:00:00.000Z', '2025-03-13T01:30:00.000Z', 'Mar 12, 6:00 PM – 8:30 PM'],
    ['a morning', '2025-03-12T14:00:00.000Z', '2025-03-12T17:05:00.000Z', 'Mar 12, 9:00 AM – 12:05 PM'],
    ['a vacation over days', '2025-03-12T13:00:00.000Z', '2025-03-14T22:00:00.000Z', 'Mar 12 – Mar 14'],
    ['a block past local midnight', '2025-03-12T23:00:00.000Z', '2025-03-13T06:00:00.000Z', 'Mar 12 – Mar 13'],
  ])('shows %s', (_case, startsAt, endsAt, line) => {
    expect(timeAwayLine({ startsAt, endsAt })).toBe(line);
  });
});

describe('time away to store', () => {
  inTimeZone('America/Chicago');
  const form = { ...initialTimeAway(new Date(2025, 2, 12, 15, 30)), note: '  ' };

  it('starts as a vacation from today 08:00 until tomorrow 17:00', () => {
    expect(form).toMatchObject({ type: 'vacation', title: '', from: '2025-03-12T08:00', until: '2025-03-13T17:00' });
  });

  it.each([
    ['a typed title, trimmed', { type: 'vacation' as const, title: '  Spring break ' }, 'Spring break'],
    ['the type label for a blank title', { type: 'sick' as const, title: '   ' }, 'Sick day'],
  ])('is titled by %s', (_case, change, title) => {
    expect(timeAwayInput({ ...form, ...change }, 'staff-1')).toEqual({
      staffId: 'staff-1',
      blockType: change.type,
      title,
      startsAt: '2025-03-12T13:00:00.000Z',
      endsAt: '2025-03-13T22:00:00.000Z',
    });
  });

  it('sends a note trimmed, and refuses times that do not read', () => {
    expect(timeAwayInput({ ...form, note: ' Dentist ' }, 'staff-1')).toMatchObject({ notes: 'Dentist' });
    expect(timeAwayInput({ ...form, until: '' }, 'staff-1')).toEqual({ error: unreadableTimeAway });
  });
});
