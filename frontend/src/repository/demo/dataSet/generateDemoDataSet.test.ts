import { describe, expect, it } from 'vitest';
import { computeTaxCents } from '../../../helpers/money';
import { inTimeZone } from '../../../test/timeZone';
import type { Appointment } from '../../records';
import { generateDemoDataSet } from './generateDemoDataSet';

const localWeekday = (instant: string) => new Date(instant).getDay();
const idsOf = (appointments: Appointment[], part: string) => appointments.filter(({ id }) => id.includes(part));

// A week of reference days, across the start of daylight saving time in the US.
const referenceWeek = Array.from({ length: 7 }, (_, day) => new Date(Date.UTC(2025, 2, 10 + day, 17, 45)));

describe.each(['America/Chicago', 'Pacific/Auckland'])('the demo data set in %s', (zone) => {
  inTimeZone(zone);

  it.each(referenceWeek.map((reference) => [reference.toISOString(), reference]))(
    'has the whole demo shop for the reference %s',
    (_label, reference) => {
      const set = generateDemoDataSet(reference);
      const history = idsOf(set.appointments, '-history-');
      const completed = set.appointments.filter((visit) => visit.status === 'completed');
      expect({
        staff: set.staff.length,
        services: set.services.length,
        clients: set.clients.length,
        pets: set.pets.length,
        cats: set.pets.filter((pet) => pet.species === 'cat').length,
        warnings: set.pets.flatMap((pet) => pet.warnings).length,
        recurrences: set.recurrences.length,
        today: idsOf(set.appointments, '-today-').length,
        future: idsOf(set.appointments, '-future-').length,
        noShows: history.filter((visit) => visit.status === 'no_show').length,
        groomingRecords: set.groomingRecords.length,
        transactions: set.transactions.length,
      }).toEqual({
        staff: 4,
        services: 15,
        clients: 30,
        pets: 45,
        cats: 4,
        warnings: 7,
        recurrences: 4,
        today: 10,
        future: 28,
        noShows: 1,
        groomingRecords: completed.length,
        transactions: completed.length,
      });
      expect([60, 61]).toContain(history.length);
      const cancelled = history.filter((visit) => visit.status === 'cancelled').length;
      expect([1, 2]).toContain(cancelled);

      // No history on a Sunday, exactly one visit on each Monday.
      const weekdays = history.map((visit) => localWeekday(visit.startsAt));
      expect(weekdays).not.toContain(0);
      const mondays = new Map<string, number>();
      for (const visit of history.filter((v) => localWeekday(v.startsAt) === 1)) {
        const day = new Date(visit.startsAt).toDateString();
        mondays.set(day, (mondays.get(day) ?? 0) + 1);
      }
      expect([...mondays.values()]).toEqual([1, 1, 1, 1, 1, 1]);

      // Today's visits fall on the reference's local day, the future ones on the next ten.
      const referenceDay = reference.toDateString();
      expect(
        idsOf(set.appointments, '-today-').every((visit) => new Date(visit.startsAt).toDateString() === referenceDay),
      ).toBe(true);
      const futureDays = new Set(
        idsOf(set.appointments, '-future-').map((visit) => new Date(visit.startsAt).toDateString()),
      );
      expect(futureDays.size).toBe(10);
    },
  );
});

describe('the demo data set at a fixed instant', () => {
  inTimeZone('America/Chicago');
  // A Wednesday, three days after the clocks went forward.
  const set = () => generateDemoDataSet(new Date('2025-03-12T15:30:00.000Z'));

  it('places every time on the local clock of the reference day', () => {
    const { appointments, clients, staff, recurrences, pets } = set();
    const today = idsOf(appointments, '-today-');
    expect(today.map((visit) => [visit.startsAt, visit.status, visit.source])).toEqual([
      ['2025-03-12T13:00:00.000Z', 'completed', 'scheduled'],
      ['2025-03-12T14:30:00.000Z', 'in_progress', 'scheduled'],
      ['2025-03-12T15:00:00.000Z', 'ready_for_pickup', 'scheduled'],
      ['2025-03-12T16:30:00.000Z', 'checked_in', 'scheduled'],
      ['2025-03-12T17:00:00.000Z', 'confirmed', 'scheduled'],
      ['2025-03-12T18:30:00.000Z', 'scheduled', 'scheduled'],
      ['2025-03-12T19:00:00.000Z', 'arrived', 'scheduled'],
      ['2025-03-12T20:30:00.000Z', 'scheduled', 'walk_in'],
      ['2025-03-12T21:00:00.000Z', 'completed', 'scheduled'],
      ['2025-03-12T22:30:00.000Z', 'cancelled', 'scheduled'],
    ]);
    // The 09:30 visit in progress: checked in at 09:20, groom started at 09:40, no completion.
    expect(today[1]).toMatchObject({
      checkedInAt: '2025-03-12T14:20:00.000Z',
      groomStartedAt: '2025-03-12T14:40:00.000Z',
    });
    expect(today[1]).not.toHaveProperty('groomCompletedAt');
    // The 08:00 completed visit: ready at 09:20, completed at 10:00.
    expect(today[0]).toMatchObject({
      groomCompletedAt: '2025-03-12T14:15:00.000Z',
      readyAt: '2025-03-12T14:20:00.000Z',
      completedAt: '2025-03-12T15:00:00.000Z',
    });
    expect(today[9]).toMatchObject({ cancellationReason: 'Owner schedule conflict' });
    // Created at the origin, before the change to daylight saving time: 09:00 CST.
    expect(staff[0]!.createdAt).toBe('2024-01-17T15:00:00.000Z');
    expect(clients[0]).toMatchObject({
      preferredName: 'Amel',
      alternatePhone: '(541) 410-1100',
      lastVisitAt: '2025-03-11T17:00:00.000Z',
    });
    expect(clients[20]).not.toHaveProperty('nextAppointmentAt');
    expect(recurrences.map((rule) => [rule.startsOn, rule.intervalWeeks, rule.petId])).toEqual([
      ['2025-03-19', 2, 'pet-01'],
      ['2025-03-20', 4, 'pet-10'],
      ['2025-03-21', 6, 'pet-19'],
      ['2025-03-22', 8, 'pet-28'],
    ]);
    expect(pets[12]).toMatchObject({
      allergies: 'Fragrance',
      shampooPreference: 'Fragrance-free hypoallergenic',
      guardInformation: '1/2-inch guard',
    });
  });

  it('ties every visit to a pet of its client and a groomer who takes appointments', () => {
    const { appointments, pets, staff } = set();
    const ownerOf = new Map(pets.map((pet) => [pet.id, pet.clientId]));
    const groomers = new Set(staff.filter((member) => member.canTakeAppointments).map((member) => member.id));
    for (const visit of appointments) {
      expect(ownerOf.get(visit.petId)).toBe(visit.clientId);
      expect(groomers.has(visit.groomerId!)).toBe(true);
    }
  });

  it('lets two-line visits last only as long as their main service', () => {
    const twoLine = set().appointments.filter((visit) => visit.services.length === 2);
    expect(twoLine.length).toBeGreaterThan(0);
    for (const visit of twoLine) {
      expect(visit.services[1]!.serviceName).toBe('Nail Trim');
      const minutes = (Date.parse(visit.endsAt) - Date.parse(visit.startsAt)) / 60_000;
      expect(minutes).toBe(visit.services[0]!.durationMinutes);
    }
  });

  it('pays every completed visit in full with tax at 8.25 % rounded half up', () => {
    const { transactions, groomingRecords, appointments } = set();
    const byId = new Map(appointments.map((visit) => [visit.id, visit]));
    transactions.forEach((sale, t) => {
      expect(sale.totalCents).toBe(sale.subtotalCents - sale.discountCents + sale.taxCents + sale.tipCents);
      expect(sale.taxCents).toBe(computeTaxCents(sale.subtotalCents, 825));
      expect(sale.payments).toHaveLength(1);
      expect(sale.payments[0]!.amountCents).toBe(sale.totalCents);
      expect(sale.tipCents).toBe([0, 1000, 1500, 1800][t % 4]);
      expect(sale.completedAt).toBe(byId.get(sale.appointmentId!)!.completedAt);
      expect(groomingRecords[t]!.appointmentId).toBe(sale.appointmentId);
    });
  });

  it('writes e-mail addresses without accented letters', () => {
    const { clients } = set();
    expect(clients.find((client) => client.firstName === 'Chloé')!.email).toBe('chloe.ramirez@example.com');
    expect(clients.every((client) => /^[a-z.]+@example\.com$/.test(client.email!))).toBe(true);
  });

  it('leaves absent optional values out and is the same for the same instant', () => {
    const first = set();
    expect(JSON.stringify(first)).not.toContain('null');
    expect(set()).toEqual(first);
  });
});
