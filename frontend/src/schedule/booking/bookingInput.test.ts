import { describe, expect, it } from 'vitest';
import type { Appointment, Pet, Service } from '../../repository/records';
import { inTimeZone } from '../../test/timeZone';
import { initialBookingDraft, type BookingDraft } from './bookingDraft';
import { buildBookingInput, buildRecurrenceInput, buildServiceLines, estimatePriceCents } from './bookingInput';

const service = (id: string, name: string, defaultPriceCents: number) =>
  ({ id, name, defaultPriceCents, defaultDurationMinutes: 60 }) as Service;
const fullGroom = service('full', 'Full Groom', 7200);
const nails = service('nails', 'Nail Trim', 1800);
const menu = [fullGroom, nails];
const pet = { id: 'pet-1', clientId: 'client-1', name: 'Biscuit', warnings: [] } as unknown as Pet;

function draftWith(change: Partial<BookingDraft>): BookingDraft {
  return { ...initialBookingDraft(), groomerId: 'groomer-1', pet, selectedServiceIds: ['full'], ...change };
}

describe('service lines', () => {
  it.each([
    ['a blank price keeps the default', '', '', { serviceId: 'full' }],
    ['a price typed equal to the default is no override', '$72', '', { serviceId: 'full' }],
    ['"$45" is read as 4500 cents', '$45', ' Short coat ', { serviceId: 'full', priceOverrideCents: 4500, adjustmentReason: 'Short coat' }],
    ['a lower price of zero is still an override', '0', 'Comped', { serviceId: 'full', priceOverrideCents: 0, adjustmentReason: 'Comped' }],
  ])('%s', (_, price, reason, line) => {
    expect(buildServiceLines(menu, draftWith({ priceTexts: { full: price }, adjustmentReasons: { full: reason } }))).toEqual({
      lines: [line],
    });
  });

  it.each([
    ['12.345', 'Reason', 'Enter a valid price for Full Groom, with no more than two decimal places.'],
    ['forty', '', 'Enter a valid price for Full Groom, with no more than two decimal places.'],
    ['80', '   ', 'Add a price adjustment reason for Full Groom.'],
  ])('refuses the price %j with reason %j', (price, reason, error) => {
    expect(buildServiceLines(menu, draftWith({ priceTexts: { full: price }, adjustmentReasons: { full: reason } }))).toEqual({
      error,
    });
  });

  it('lists the selected services in the menu order and leaves out those not on the menu', () => {
    const draft = draftWith({ selectedServiceIds: ['nails', 'retired', 'full'] });
    expect(buildServiceLines(menu, draft)).toEqual({ lines: [{ serviceId: 'full' }, { serviceId: 'nails' }] });
    expect(buildServiceLines(menu, draftWith({ selectedServiceIds: ['retired'] }))).toEqual({ lines: [] });
  });

  it('estimates with the typed price where it reads and the default elsewhere', () => {
    const draft = draftWith({ selectedServiceIds: ['full', 'nails'], priceTexts: { full: '80.50', nails: '1.2.3' } });
    expect(estimatePriceCents(menu, draft)).toBe(8050 + 1800);
  });
});

describe('booking input', () => {
  it('sends the chosen duration, the type, trimmed notes and the overlap choice; no groomer and blank notes are left out', () => {
    const lines = [{ serviceId: 'full' }];
    expect(buildBookingInput(draftWith({ notes: '  Gate code 12 ', allowOverlap: true, source: 'walk_in' }), pet, 'client-1', 'T', lines)).toEqual({
      clientId: 'client-1',
      petId: 'pet-1',
      groomerId: 'groomer-1',
      startsAt: 'T',
      durationMinutes: 120,
      services: lines,
      source: 'walk_in',
      notes: 'Gate code 12',
      allowOverlap: true,
    });
    const bare = buildBookingInput(draftWith({ groomerId: '', notes: '  ' }), pet, 'client-1', 'T', lines);
    expect(bare).not.toHaveProperty('groomerId');
    expect(bare).not.toHaveProperty('notes');
  });
});

describe('repeat input', () => {
  inTimeZone('America/Chicago');

  it('starts the repeat N weeks later on the local calendar, across a daylight-saving change', () => {
    // Tuesday 4 March 2025, 9:00 in Chicago (CST); two weeks on is 9:00 CDT.
    const visit = { id: 'visit-1', startsAt: '2025-03-04T15:00:00.000Z', groomerId: 'groomer-2' } as Appointment;
    expect(buildRecurrenceInput(visit, draftWith({ repeatWeeks: 2, futureAppointments: '3' }))).toEqual({
      templateAppointmentId: 'visit-1',
      firstStartsAt: '2025-03-18T14:00:00.000Z',
      intervalWeeks: 2,
      occurrenceCount: 3,
      groomerId: 'groomer-2',
      allowOverlap: false,
    });
  });
});
