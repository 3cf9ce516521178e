import { describe, expect, it } from 'vitest';
import type { WaitlistEntry } from '../../repository/records';
import { inTimeZone } from '../../test/timeZone';
import { bookingSentences, readWaitlistBooking, startingGroomer } from './bookingChoice';
import { orderWaitlist } from './waitlistOrder';
import { bookedSentence, entryDetails, entryNote } from './waitlistText';

function entry(id: string, change: Partial<WaitlistEntry> = {}): WaitlistEntry {
  return {
    id,
    clientId: 'client-01',
    petId: 'pet-01',
    serviceIds: ['service-bath'],
    preferredWeekdays: [],
    priority: 0,
    status: 'waiting',
    createdAt: '2025-03-01T15:00:00.000Z',
    ...change,
  };
}

describe('waitlist order', () => {
  it('puts the highest priority first and keeps ties in arrival order, waiting before contacted', () => {
    const waiting = [entry('w-high', { priority: 5 }), entry('w-first', { priority: 1 }), entry('w-second', { priority: 1 })];
    const contacted = [
      entry('c-tie', { priority: 1, status: 'contacted' }),
      entry('c-top', { priority: 9, status: 'contacted' }),
      entry('c-low', { priority: -3, status: 'contacted' }),
    ];
    expect(orderWaitlist(waiting, contacted).map(({ id }) => id)).toEqual([
      'c-top',
      'w-high',
      'w-first',
      'w-second',
      'c-tie',
      'c-low',
    ]);
  });
});

describe('waitlist rows', () => {
  it.each<[string, Partial<WaitlistEntry>, string | undefined, string]>([
    ['no weekdays', { priority: 2 }, 'Dana Reyes', 'Dana Reyes · priority 2'],
    ['Monday and Thursday', { preferredWeekdays: [1, 4] }, 'Dana Reyes', 'Dana Reyes · priority 0 · prefers Mon'],
    ['Sunday, owner not found', { preferredWeekdays: [0], priority: -1 }, undefined, 'Owner · priority -1 · prefers Sun'],
  ])('describes an entry with %s', (_, change, owner, text) => {
    expect(entryDetails(entry('e', change), owner)).toBe(text);
  });

  it.each<[Partial<WaitlistEntry>, string | undefined]>([
    [{}, undefined],
    [{ notes: null }, undefined],
    [{ notes: '  ' }, undefined],
    [{ notes: ' Mornings only ' }, 'Mornings only'],
  ])('shows the note of %j as %j', (change, note) => {
    expect(entryNote(entry('e', change))).toBe(note);
  });
});

describe('booking an entry', () => {
  inTimeZone('America/Chicago');
  const lanes = [{ id: 'staff-maya' }, { id: 'staff-theo' }];

  it.each<[string | null | undefined, string]>([
    ['staff-theo', 'staff-theo'],
    [undefined, ''],
    [null, ''],
    ['staff-gone', ''],
  ])('starts on the preferred groomer %j only when the schedule has that lane', (preferredGroomerId, groomer) => {
    const change = preferredGroomerId === undefined ? {} : { preferredGroomerId };
    expect(startingGroomer(entry('e', change), lanes)).toBe(groomer);
  });

  it('always sends the chosen groomer, and stops a booking with no groomer or no time on the page', () => {
    expect(readWaitlistBooking('e', '2025-03-13T09:00', undefined, 'staff-maya')).toEqual({
      input: { entryId: 'e', startsAt: '2025-03-13T14:00:00.000Z', groomerId: 'staff-maya' },
    });
    expect(readWaitlistBooking('e', '2025-03-13T09:00', undefined, '')).toEqual({ error: bookingSentences.noGroomer });
    expect(readWaitlistBooking('e', '', undefined, 'staff-maya')).toEqual({ error: bookingSentences.unreadableStart });
  });

  it('words the booked line with the visit start in local time', () => {
    expect(bookedSentence('Biscuit', '2025-03-13T14:00:00.000Z')).toBe('Biscuit booked for Mar 13, 9:00 AM.');
    expect(bookedSentence(undefined, '2025-03-13T19:30:00.000Z')).toBe('Pet booked for Mar 13, 2:30 PM.');
    // The second 1:15 AM of the night the clock goes back.
    expect(bookedSentence('Copper', '2027-11-07T07:15:00.000Z')).toBe('Copper booked for Nov 7, 1:15 AM CST.');
  });
});
