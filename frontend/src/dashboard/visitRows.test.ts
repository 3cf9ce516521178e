import { describe, expect, it } from 'vitest';
import type { AppointmentStatus, Client, Staff } from '../repository/records';
import { inTimeZone } from '../test/timeZone';
import { pet, visitOf, warning } from './dashboardFixtures';
import type { DayVisit } from './dayVisit';
import { shopFloorCards, upcomingRows } from './visitRows';

inTimeZone('America/Chicago');

const client = { firstName: 'Mara', lastName: 'Olsen' } as Client;
const groomer = { displayName: 'Ines' } as Staff;
const biscuit = pet('pet-a', { warnings: [warning('Old note', false), warning('Bites'), warning('Deaf')] });

/** A visit of Biscuit at `clock` local time on 2025-03-12. */
function at(clock: string, status: AppointmentStatus, fields: Parameters<typeof visitOf>[2] = {}): DayVisit {
  const startsAt = new Date(`2025-03-12T${clock}:00`).toISOString();
  return { ...visitOf(biscuit, status, { startsAt, ...fields }), client, groomer };
}

describe('the upcoming rows', () => {
  it('keep the first six visits still to come in, an early one that never arrived first', () => {
    const day = [
      at('08:00', 'scheduled'),
      at('08:30', 'completed'),
      at('09:00', 'confirmed'),
      at('09:30', 'in_progress'),
      at('10:00', 'arrived'),
      at('11:00', 'cancelled'),
      at('11:30', 'scheduled'),
      at('12:00', 'no_show'),
      at('13:00', 'scheduled'),
      at('14:00', 'scheduled'),
      at('15:00', 'scheduled'),
    ];
    expect(upcomingRows(day).map((row) => `${row.time} ${row.status}`)).toEqual([
      '8:00 AM scheduled',
      '9:00 AM confirmed',
      '10:00 AM arrived',
      '11:30 AM scheduled',
      '1:00 PM scheduled',
      '2:00 PM scheduled',
    ]);
  });

  it('show what is known of the visit, and say what is not', () => {
    const known = at('14:30', 'arrived', { id: 'visit-known' });
    known.appointment.services.push({ ...known.appointment.services[0]!, serviceName: 'Teeth Brushing' });
    const unknown: DayVisit = visitOf(undefined, 'scheduled', { id: 'visit-unknown', services: [] });
    expect(upcomingRows([known, { ...unknown, pet: pet('pet-b', { breed: '' }) }, unknown])).toEqual([
      {
        id: 'visit-known',
        time: '2:30 PM',
        pet: 'Biscuit',
        client: 'Mara Olsen',
        breed: 'Poodle',
        service: 'Full Groom, Teeth Brushing',
        groomer: 'Ines',
        status: 'arrived',
        warning: 'Bites',
      },
      expect.objectContaining({ pet: 'Biscuit', breed: 'Breed not recorded', warning: undefined }),
      expect.objectContaining({
        pet: 'Unknown pet',
        client: 'Unknown client',
        breed: 'Breed not recorded',
        service: 'No service',
        groomer: 'Unassigned',
      }),
    ]);
  });
});

describe('the shop-floor cards', () => {
  it('hold the pets in the shop, each since its latest step', () => {
    const start = new Date('2025-03-12T09:00:00').toISOString();
    const step = (clock: string) => new Date(`2025-03-12T${clock}:00`).toISOString();
    const cards = shopFloorCards([
      at('08:00', 'checked_in'),
      at('09:00', 'checked_in', { checkedInAt: step('08:52') }),
      at('09:00', 'in_progress', { checkedInAt: step('08:52'), groomStartedAt: step('09:10') }),
      at('09:00', 'ready_for_pickup', { startsAt: start, groomStartedAt: step('09:10'), readyAt: step('10:20') }),
      at('10:00', 'arrived'),
      at('10:00', 'completed', { readyAt: step('11:00') }),
    ]);
    expect(cards.map((card) => `${card.status} since ${card.since}`)).toEqual([
      'checked_in since 8:00 AM',
      'checked_in since 8:52 AM',
      'in_progress since 9:10 AM',
      'ready_for_pickup since 10:20 AM',
    ]);
    expect(cards[0]).toMatchObject({ pet: 'Biscuit', breed: 'Poodle', groomer: 'Ines', warning: 'Bites', petId: 'pet-a' });
  });
});
