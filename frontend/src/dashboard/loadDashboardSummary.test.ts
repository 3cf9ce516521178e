import { describe, expect, it, vi } from 'vitest';
import type { Appointment, Transaction } from '../repository/records';
import { demoNow, demoSeed, testRepository } from '../test/demoRepository';
import { inTimeZone } from '../test/timeZone';
import { loadDashboardSummary } from './loadDashboardSummary';

inTimeZone('America/Chicago');

const now = () => new Date(demoNow);

/** Copies of a completed visit of today and its paid sale, enough to spill onto a second page. */
function busyDay(copies: number) {
  const added = { visitCents: 0, saleCents: 0 };
  const seed = demoSeed((seed) => {
    const template = seed.appointments.find((visit) => visit.id === 'appointment-today-01')!;
    const sale = seed.transactions.find((transaction) => transaction.appointmentId === template.id)!;
    for (let n = 1; n <= copies; n += 1) {
      const id = `appointment-busy-${n}`;
      const visit: Appointment = {
        ...template,
        id,
        services: template.services.map((line) => ({ ...line, id: `${id}-${line.id}`, appointmentId: id })),
      };
      const saleId = `transaction-busy-${n}`;
      const copy: Transaction = {
        ...sale,
        id: saleId,
        appointmentId: id,
        items: sale.items.map((item) => ({ ...item, id: `${saleId}-${item.id}`, transactionId: saleId })),
        payments: sale.payments.map((payment) => ({ ...payment, id: `${saleId}-${payment.id}`, transactionId: saleId })),
      };
      seed.appointments.push(visit);
      seed.transactions.push(copy);
    }
    added.visitCents = template.services.reduce((sum, line) => sum + line.adjustedPriceCents * line.quantity, 0);
    added.saleCents = sale.totalCents;
  });
  return { seed, ...added };
}

describe('loadDashboardSummary over the demo shop', () => {
  it("summarises the demo shop's Wednesday morning", async () => {
    const { repository } = testRepository();
    const summary = await loadDashboardSummary(repository, await repository.getShopSettings(), now());
    expect(summary).toMatchObject({
      dayLabel: 'WEDNESDAY, MARCH 12',
      shopName: 'Mossgate Grooming Co.',
      shopOpen: true,
      appointmentsToday: 10,
      checkedIn: 1,
      inProgress: 1,
      readyForPickup: 1,
      completed: 2,
      cancelled: 1,
      noShows: 0,
    });
    expect(summary.upcoming.map((row) => `${row.time} ${row.status}`)).toEqual([
      '12:00 PM confirmed',
      '1:30 PM scheduled',
      '2:00 PM arrived',
      '3:30 PM scheduled',
    ]);
    expect(summary.shopFloor.map((card) => card.status)).toEqual(['in_progress', 'ready_for_pickup', 'checked_in']);
    expect(summary.alerts.map((alert) => alert.id)).toContain('cancelled-openings');
    expect(summary.followUps.map((followUp) => followUp.id)).toEqual(['tomorrow-confirmations', 'today-rebooking']);
  });

  it('counts every visit and sale of a day that fills more than one page, looking each pet and client up once', async () => {
    const quietShop = testRepository().repository;
    const quiet = await loadDashboardSummary(quietShop, await quietShop.getShopSettings(), now());
    const copies = 240;
    const busy = busyDay(copies);
    const { repository } = testRepository(busy.seed);
    const listAppointments = vi.spyOn(repository, 'listAppointments');
    const getPet = vi.spyOn(repository, 'getPet');
    const getClient = vi.spyOn(repository, 'getClient');

    const summary = await loadDashboardSummary(repository, await repository.getShopSettings(), now());

    expect(summary).toMatchObject({
      appointmentsToday: quiet.appointmentsToday + copies,
      completed: quiet.completed + copies,
      estimatedRevenueCents: quiet.estimatedRevenueCents + copies * busy.visitCents,
      completedRevenueCents: quiet.completedRevenueCents + copies * busy.saleCents,
    });
    expect(summary.followUps[1]!.detail).toBe(`${quiet.completed + copies} completed visits today`);
    const todaysPages = listAppointments.mock.calls
      .map(([options]) => options!)
      .filter((options) => options.startsFrom === '2025-03-12T05:00:00.000Z')
      .map(({ page, pageSize, startsBefore }) => ({ page, pageSize, startsBefore }));
    expect(todaysPages).toEqual([
      { page: 1, pageSize: 200, startsBefore: '2025-03-13T05:00:00.000Z' },
      { page: 2, pageSize: 200, startsBefore: '2025-03-13T05:00:00.000Z' },
    ]);
    expect(getPet).toHaveBeenCalledTimes(quiet.appointmentsToday);
    expect(new Set(getPet.mock.calls.map(([id]) => id)).size).toBe(quiet.appointmentsToday);
    expect(getClient).toHaveBeenCalledTimes(new Set(getClient.mock.calls.map(([id]) => id)).size);
  });

  it("asks for the shop's local days across the spring change of the clocks", async () => {
    const { repository } = testRepository();
    const listAppointments = vi.spyOn(repository, 'listAppointments');
    const listTransactions = vi.spyOn(repository, 'listTransactions');
    // Sunday 9 March 2025, the day Chicago moves from UTC-6 to UTC-5: 23 hours long.
    await loadDashboardSummary(repository, await repository.getShopSettings(), new Date('2025-03-09T18:00:00.000Z'));
    expect(listAppointments.mock.calls.map(([options]) => [options!.startsFrom, options!.startsBefore])).toEqual([
      ['2025-03-09T06:00:00.000Z', '2025-03-10T05:00:00.000Z'],
      ['2025-03-10T05:00:00.000Z', '2025-03-11T05:00:00.000Z'],
    ]);
    expect(listTransactions.mock.calls[0]![0]).toMatchObject({
      completedFrom: '2025-03-09T06:00:00.000Z',
      completedBefore: '2025-03-10T05:00:00.000Z',
      statuses: ['completed'],
    });
  });

  it('fails as a whole when one look-up fails', async () => {
    const { repository } = testRepository();
    vi.spyOn(repository, 'getPet').mockRejectedValueOnce(new Error('That pet no longer exists.'));
    await expect(loadDashboardSummary(repository, await repository.getShopSettings(), now())).rejects.toThrow('That pet no longer exists.');
  });
});
