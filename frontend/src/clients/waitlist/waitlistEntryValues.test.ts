import { describe, expect, it } from 'vitest';
import { newWaitlistValues, toggled, waitlistEntryInput } from './waitlistEntryValues';

describe('the waitlist entry sent from the client record', () => {
  it('leaves out every wish not given and keeps the default priority', () => {
    const input = waitlistEntryInput('client-1', { ...newWaitlistValues('pet-1'), serviceIds: ['service-2'] });
    expect(JSON.parse(JSON.stringify(input))).toEqual({
      clientId: 'client-1',
      petId: 'pet-1',
      serviceIds: ['service-2'],
      preferredWeekdays: [],
      priority: 0,
    });
  });

  it('sends the wishes given, weekdays in order, times and dates as typed', () => {
    const values = {
      ...newWaitlistValues('pet-1'),
      serviceIds: ['service-2', 'service-5'],
      preferredGroomerId: 'staff-3',
      weekdays: toggled(toggled([5], 1, true), 5, true),
      startTime: '10:00',
      endTime: '09:30',
      desiredFrom: '2025-04-01',
      desiredUntil: '2025-04-30',
      priority: '-100',
      notes: ' Mornings only ',
    };
    expect(waitlistEntryInput('client-1', values)).toEqual({
      clientId: 'client-1',
      petId: 'pet-1',
      serviceIds: ['service-2', 'service-5'],
      preferredGroomerId: 'staff-3',
      preferredWeekdays: [1, 5],
      // An end before the start is the repository's to refuse.
      preferredStartTime: '10:00',
      preferredEndTime: '09:30',
      desiredFrom: '2025-04-01',
      desiredUntil: '2025-04-30',
      priority: -100,
      notes: 'Mornings only',
    });
  });

  it('takes a weekday out again', () => {
    expect(toggled([1, 3], 3, false)).toEqual([1]);
  });
});
