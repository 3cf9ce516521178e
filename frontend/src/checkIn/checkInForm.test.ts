import { describe, expect, it } from 'vitest';
import type { Appointment, Client, GroomingRecord, Pet } from '../repository/records';
import { inTimeZone } from '../test/timeZone';
import type { Arrival } from './arrivalQueue';
import { fillCheckInForm, toCheckInInput, withPreviousGroom } from './checkInForm';
import { missingCheckInField } from './requiredCheckInFields';

const now = new Date('2025-03-12T15:30:00.000Z'); // 10:30 in Chicago

function arrival(appointment: Partial<Appointment>): Arrival {
  return {
    appointment: { id: 'a1', startsAt: '2025-03-12T13:00:00.000Z', endsAt: '2025-03-12T14:00:00.000Z', services: [], ...appointment } as Appointment,
    client: { id: 'c1', firstName: 'Greta', lastName: 'Lindholm', primaryPhone: '555-0101', preferredContactMethod: 'sms' } as Client,
    pet: { id: 'p1', name: 'Luna', coatCondition: 'Dense', warnings: [] } as unknown as Pet,
  };
}

describe('the check-in form', () => {
  inTimeZone('America/Chicago');

  it.each([
    ['a visit that ended long ago: two hours from now', {}, '2025-03-12T12:30'],
    ['a visit ending in three hours: an hour after its end', { endsAt: '2025-03-12T18:30:00.000Z' }, '2025-03-12T14:30'],
    ['a stored pickup: that time', { expectedPickupAt: '2025-03-12T20:00:00.000Z' }, '2025-03-12T15:00'],
    ['a stored pickup that cannot be read: empty', { expectedPickupAt: 'soon' }, ''],
  ])('proposes the pickup of %s', (_, appointment, expected) => {
    expect(fillCheckInForm(arrival(appointment), now).expectedPickupAt).toBe(expected);
  });

  it('keeps a stored matting word and drops any other text', () => {
    expect(fillCheckInForm(arrival({ checkInMatting: 'Moderate' }), now).matting).toBe('moderate');
    expect(fillCheckInForm(arrival({ checkInMatting: 'behind ears' }), now).matting).toBe('');
  });

  it('sends no alternate phone or e-mail when they were emptied, so the stored ones stay', () => {
    const form = { ...fillCheckInForm(arrival({}), now), alternatePhone: '', email: '', expectedPickupAt: 'later' };
    const input = toCheckInInput(form, ['attachment-1']);
    expect(input.contactUpdates).toEqual({ primaryPhone: '555-0101', preferredContactMethod: 'sms' });
    expect(input).not.toHaveProperty('expectedPickupAt');
    expect(input.beforePhotoIds).toEqual(['attachment-1']);
  });

  const unreadablePickup = 'Enter the expected pickup date and time.';
  it.each([
    ['a pickup that reads', '2025-03-12T16:30', undefined],
    ['no pickup', '', unreadablePickup],
    ['a time that does not read', '2025-03-12T13:70', unreadablePickup],
    ['a date without a time', '2025-03-12T', unreadablePickup],
  ])('checks %s before the check-in is sent', (_, expectedPickupAt, sentence) => {
    expect(missingCheckInField({ ...fillCheckInForm(arrival({}), now), expectedPickupAt })).toBe(sentence);
  });

  it('copies only what the previous groom recorded', () => {
    const form = fillCheckInForm(arrival({ requestedChanges: 'Tidy feet' }), now);
    const copied = withPreviousGroom(form, { blade: '#7F' } as GroomingRecord);
    expect(copied).toEqual({ ...form, instructions: 'Blade: #7F' });
  });
});
