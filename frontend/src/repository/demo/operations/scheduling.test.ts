import { format } from 'date-fns';
import { describe, expect, it } from 'vitest';
import { testRepository } from '../../../test/demoRepository';
import { inTimeZone } from '../../../test/timeZone';
import type { Appointment, BookAppointmentInput, UpdateRecurrenceSeriesInput } from '../../records';

// Today's first visit, appointment-today-01, is Maren's completed Full Groom from 13:00 to 15:00 UTC;
// today's last, appointment-today-10, her cancelled one from 22:30.
const booking = (change: Partial<BookAppointmentInput> = {}): BookAppointmentInput => ({
  clientId: 'client-01',
  petId: 'pet-01',
  groomerId: 'staff-maren',
  startsAt: '2025-04-01T15:00:00.000Z',
  source: 'scheduled',
  services: [{ serviceId: 'service-03' }],
  ...change,
});

describe('demo booking', () => {
  inTimeZone('America/Chicago');

  it('books the lines of the chosen services, the duration counting each quantity', async () => {
    const { repository } = testRepository();
    const visit = await repository.bookAppointment(
      booking({ services: [{ serviceId: 'service-10', quantity: 2 }], notes: '  Side gate  ' }),
    );
    expect(visit).toMatchObject({
      status: 'scheduled',
      source: 'scheduled',
      startsAt: '2025-04-01T15:00:00.000Z',
      endsAt: '2025-04-01T16:00:00.000Z',
      notes: 'Side gate',
      services: [
        {
          serviceId: 'service-10',
          serviceName: 'Flea Treatment',
          quantity: 2,
          durationMinutes: 30,
          originalPriceCents: 3200,
          adjustedPriceCents: 3200,
          taxable: true,
        },
      ],
    });
    expect((await repository.listAuditLog()).items[0]).toMatchObject({
      action: 'appointment.booked',
      entityId: visit.id,
      summary: 'Booked appointment.',
    });
  });

  // Maren's open visit from 13:00 to 15:00 UTC on 20 March is booked first; each case books an hour.
  it.each([
    ['over an open visit', '2025-03-20T14:00:00.000Z', false, 'conflict', true],
    ['over an open visit, overlap allowed', '2025-03-20T14:00:00.000Z', true, 'booked', true],
    ['ending as another starts', '2025-03-20T12:00:00.000Z', false, 'booked', false],
    ['starting as another ends', '2025-03-20T15:00:00.000Z', false, 'booked', false],
    ['over a completed visit', '2025-03-12T14:00:00.000Z', false, 'booked', false],
    ['over a cancelled visit', '2025-03-12T22:30:00.000Z', false, 'booked', false],
  ] as const)("checks the groomer's time %s", async (_case, startsAt, allowOverlap, outcome, overlapsOpen) => {
    const { repository } = testRepository();
    const open = await repository.bookAppointment(
      booking({ startsAt: '2025-03-20T13:00:00.000Z', durationMinutes: 120 }),
    );
    const result = await repository
      .bookAppointment(booking({ startsAt, durationMinutes: 60, allowOverlap }))
      .catch((failure: unknown) => failure);
    if (outcome === 'conflict') {
      expect(result).toMatchObject({
        name: 'RepositoryError',
        message: 'The groomer already has an appointment during this time.',
      });
    } else expect(result).toMatchObject({ startsAt });
    const found = await repository.findAppointmentConflicts(
      'staff-maren',
      startsAt,
      new Date(Date.parse(startsAt) + 3_600_000).toISOString(),
    );
    const stored = outcome === 'booked' ? [(result as Appointment).id] : [];
    expect(found.map((visit) => visit.id)).toEqual([...(overlapsOpen ? [open.id] : []), ...stored]);
  });

  it.each([
    [{ petId: 'pet-03' }, 'The selected pet does not belong to the selected client.'],
    [{ groomerId: 'staff-devon' }, 'The selected staff member is not available for grooming appointments.'],
    [{ groomerId: 'staff-gone' }, 'Groomer was not found.'],
    [{ startsAt: 'soon' }, 'Appointment start must be a valid date and time.'],
    [{ services: [] }, 'At least one service is required.'],
    [
      { services: [{ serviceId: 'service-03', priceOverrideCents: 1500 }] },
      'A reason is required when a service price is overridden.',
    ],
    [
      { services: [{ serviceId: 'service-03', quantity: 101 }] },
      'Service quantity must be a whole number between 1 and 100.',
    ],
    [{ durationMinutes: 1441 }, 'Appointment duration must be a whole number between 1 and 1440.'],
    [{ source: 'phone' as 'scheduled' }, 'Appointment source is not valid.'],
  ])('refuses a booking with %j', async (change, sentence) => {
    const { repository } = testRepository();
    await expect(repository.bookAppointment(booking(change))).rejects.toMatchObject({ message: sentence });
  });

  it('refuses inactive services and archived parties', async () => {
    const { repository } = testRepository();
    await repository.deactivateService('service-03');
    await expect(repository.bookAppointment(booking())).rejects.toMatchObject({
      message: 'Nail Trim is inactive and cannot be booked.',
    });
    await repository.archivePet('pet-01');
    await expect(repository.bookAppointment(booking())).rejects.toMatchObject({
      message: 'Appointments cannot be booked for an archived pet.',
    });
    await repository.archiveClient('client-01');
    await expect(repository.bookAppointment(booking())).rejects.toMatchObject({
      message: 'Appointments cannot be booked for an archived or do-not-book client.',
    });
  });

  it("keeps the client's next visit current", async () => {
    const { repository } = testRepository();
    // Client 1 has no open visit in the book; its summary was fixed by the data set.
    const visit = await repository.bookAppointment(booking({ startsAt: '2025-03-30T15:00:00.000Z' }));
    expect((await repository.getClient('client-01'))!.nextAppointmentAt).toBe('2025-03-30T15:00:00.000Z');
    await repository.transitionAppointment(visit.id, { status: 'cancelled', reason: 'Moving away' });
    expect(await repository.getClient('client-01')).not.toHaveProperty('nextAppointmentAt');
  });

  it('lists a range of the book by start, with status and party filters', async () => {
    const { repository } = testRepository();
    const today = await repository.listAppointments({
      startsFrom: '2025-03-12T05:00:00.000Z',
      startsBefore: '2025-03-13T05:00:00.000Z',
      pageSize: 4,
    });
    expect([today.total, today.totalPages, today.items.map((visit) => visit.id)]).toEqual([
      10,
      3,
      ['appointment-today-01', 'appointment-today-02', 'appointment-today-03', 'appointment-today-04'],
    ]);
    const open = await repository.listAppointments({ statuses: ['in_progress', 'ready_for_pickup'] });
    expect(open.items.map((visit) => visit.id)).toEqual(['appointment-today-02', 'appointment-today-03']);
    expect((await repository.listAppointments({ petId: 'pet-01', statuses: [] })).total).toBe(0);
    await expect(
      repository.listAppointments({ startsFrom: '2025-03-13T00:00:00Z', startsBefore: '2025-03-13T00:00:00Z' }),
    ).rejects.toMatchObject({
      message: 'Appointment range must end after it begins.',
    });
  });

  it('reschedules only open visits, keeping their length unless told', async () => {
    const { repository } = testRepository();
    const moved = await repository.rescheduleAppointment('appointment-future-01', {
      startsAt: '2025-04-02T16:00:00.000Z',
      groomerId: 'staff-jonah',
    });
    expect(moved).toMatchObject({
      groomerId: 'staff-jonah',
      startsAt: '2025-04-02T16:00:00.000Z',
      endsAt: '2025-04-02T18:00:00.000Z',
    });
    expect((await repository.listAuditLog()).items[0]!.summary).toBe(
      'Rescheduled appointment from 2025-03-13T14:00:00.000Z to 2025-04-02T16:00:00.000Z.',
    );
    await expect(
      repository.rescheduleAppointment('appointment-today-01', { startsAt: '2025-04-02T16:00:00.000Z' }),
    ).rejects.toMatchObject({
      message: 'Only scheduled or confirmed appointments can be rescheduled.',
    });

    // The same move again, as the inspector sends it with nothing changed, stores and audits nothing.
    const audited = (await repository.listAuditLog()).total;
    const again = await repository.rescheduleAppointment('appointment-future-01', { groomerId: 'staff-jonah', durationMinutes: 120 });
    expect(again).toEqual(moved);
    expect((await repository.listAuditLog()).total).toBe(audited);
  });

  it('reprices a line with a reason while the visit is open', async () => {
    const { repository } = testRepository();
    const line = await repository.overrideAppointmentServicePrice(
      'appointment-today-02',
      'appointment-today-02-service-1',
      4000,
      ' Short coat ',
    );
    expect(line).toMatchObject({ originalPriceCents: 4800, adjustedPriceCents: 4000, adjustmentReason: 'Short coat' });
    await expect(
      repository.overrideAppointmentServicePrice('appointment-today-03', 'appointment-today-03-service-1', 1, 'x'),
    ).rejects.toMatchObject({
      message: 'Prices cannot be changed after an appointment is ready, cancelled, or completed.',
    });
    await expect(
      repository.overrideAppointmentServicePrice('appointment-today-02', 'line-gone', 1, 'x'),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'Appointment service was not found.',
    });
    // More than checkout could total at 100 % tax; the line keeps its price.
    await expect(
      repository.overrideAppointmentServicePrice(
        'appointment-today-02',
        'appointment-today-02-service-1',
        922_337_203_685_478,
        'Gold',
      ),
    ).rejects.toMatchObject({ message: 'One of the entered numbers is too large.' });
    const visit = await repository.getAppointment('appointment-today-02');
    expect(visit?.services[0]?.adjustedPriceCents).toBe(4000);
  });

  it('rebooks a visit at its earlier prices, giving the reason when the menu price changed', async () => {
    const { repository } = testRepository();
    await repository.updateService('service-01', { defaultPriceCents: 8000 });
    const again = await repository.rebookAppointment({
      appointmentId: 'appointment-today-01',
      startsAt: '2025-04-09T15:00:00.000Z',
    });
    expect(again).toMatchObject({ groomerId: 'staff-maren', status: 'scheduled', endsAt: '2025-04-09T17:00:00.000Z' });
    expect(again.services).toMatchObject([
      {
        serviceName: 'Full Groom',
        originalPriceCents: 8000,
        adjustedPriceCents: 7200,
        adjustmentReason: 'Rebooked at previous price: prior visit price',
      },
    ]);
    await repository.deactivateService('service-01');
    await expect(
      repository.rebookAppointment({ appointmentId: 'appointment-today-01', startsAt: '2025-04-16T15:00:00.000Z' }),
    ).rejects.toMatchObject({
      message: 'Full Groom is inactive and must be replaced before rebooking.',
    });
  });
});

describe('demo status moves', () => {
  it.each([
    ['scheduled', 'confirmed', undefined, 'confirmed'],
    ['scheduled', 'completed', undefined, 'Appointment cannot move from scheduled to completed.'],
    ['in_progress', 'cancelled', 'Owner left', 'cancelled'],
    ['in_progress', 'cancelled', undefined, 'A cancellation reason is required.'],
    ['arrived', 'no_show', undefined, 'no_show'],
    ['ready_for_pickup', 'in_progress', undefined, 'Appointment cannot move from ready_for_pickup to in_progress.'],
    ['cancelled', 'scheduled', undefined, 'Appointment cannot move from cancelled to scheduled.'],
    ['scheduled', 'cancelled', '  ', 'A cancellation reason is required.'],
    ['scheduled', 'lost', undefined, 'Appointment status is not valid.'],
  ])('moves %s to %s (reason %j): %s', async (from, to, reason, outcome) => {
    const { repository } = testRepository();
    const id = {
      scheduled: 'appointment-today-06',
      arrived: 'appointment-today-07',
      in_progress: 'appointment-today-02',
      ready_for_pickup: 'appointment-today-03',
      cancelled: 'appointment-today-10',
    }[from]!;
    const move = repository.transitionAppointment(id, { status: to as 'confirmed', reason: reason ?? null });
    if (outcome === to) await expect(move).resolves.toMatchObject({ status: to });
    else await expect(move).rejects.toMatchObject({ message: outcome });
  });

  it('answers a move to the current status unchanged and unaudited, even a cancellation without a reason', async () => {
    const { repository } = testRepository();
    const before = await repository.getAppointment('appointment-today-10');
    expect(await repository.transitionAppointment('appointment-today-10', { status: 'cancelled' })).toEqual(before);
    expect((await repository.listAuditLog()).total).toBe(0);
  });

  it('stamps each move and keeps the trimmed reason of a cancellation', async () => {
    const { repository, clock } = testRepository();
    clock.now = new Date('2025-03-12T23:00:00.000Z');
    const cancelled = await repository.transitionAppointment('appointment-today-02', {
      status: 'cancelled',
      reason: ' Owner left ',
    });
    expect(cancelled).toMatchObject({ cancellationReason: 'Owner left', updatedAt: '2025-03-12T23:00:00.000Z' });
    const arrived = await repository.transitionAppointment('appointment-today-05', { status: 'arrived' });
    expect(arrived.status).toBe('arrived');
    expect((await repository.listAuditLog()).items.map((entry) => [entry.action, entry.summary])).toEqual([
      ['appointment.arrived', 'Changed appointment status to arrived.'],
      ['appointment.cancelled', 'Changed appointment status to cancelled.'],
    ]);
  });
});

// appointment-future-05 is Bruno's Full Groom with Jonah.
const series = {
  templateAppointmentId: 'appointment-future-05',
  firstStartsAt: '2025-04-07T15:00:00.000Z',
  intervalWeeks: 2,
  occurrenceCount: 8,
};

describe('demo recurring series', () => {
  inTimeZone('America/Chicago');

  it('books every occurrence on the local calendar: 8 at 2 weeks end 14 weeks after a Monday at the same time', async () => {
    const { repository } = testRepository();
    const { rule, appointments } = await repository.createRecurrence(series);
    expect(rule).toEqual({
      id: rule.id,
      clientId: 'client-13',
      petId: 'pet-17',
      groomerId: 'staff-jonah',
      intervalWeeks: 2,
      occurrenceCount: 8,
      startsOn: '2025-04-07',
      endsOn: '2025-07-14',
      active: true,
    });
    expect(appointments.map((visit) => visit.startsAt)).toHaveLength(8);
    expect(appointments[7]).toMatchObject({
      startsAt: '2025-07-14T15:00:00.000Z',
      endsAt: '2025-07-14T17:00:00.000Z',
      source: 'recurring',
      recurrenceSeriesId: rule.id,
    });
    expect((await repository.listAuditLog()).items[0]!.summary).toBe('Created 8 appointments every 2 weeks.');
  });

  it('stores none of the series when one occurrence conflicts', async () => {
    const { repository } = testRepository();
    await repository.bookAppointment(
      booking({
        clientId: 'client-02',
        petId: 'pet-03',
        groomerId: 'staff-jonah',
        startsAt: '2025-05-05T15:30:00.000Z',
      }),
    );
    await expect(repository.createRecurrence(series)).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'The groomer already has an appointment during this time.',
    });
    expect(
      (await repository.listAppointments({ clientId: 'client-13', startsFrom: '2025-04-01T00:00:00Z' })).total,
    ).toBe(0);
    await expect(repository.createRecurrence({ ...series, occurrenceCount: 61 })).rejects.toMatchObject({
      message: 'Occurrence count must be a whole number between 1 and 60.',
    });
    await expect(repository.createRecurrence({ ...series, intervalWeeks: 53 })).rejects.toMatchObject({
      message: 'Recurrence interval must be a whole number between 1 and 52.',
    });
  });

  it('cancels from an occurrence on only the visits still ahead', async () => {
    const { repository } = testRepository();
    const { rule, appointments } = await repository.createRecurrence({ ...series, occurrenceCount: 4 });
    await repository.transitionAppointment(appointments[2]!.id, { status: 'arrived' });
    await repository.checkInAppointment(appointments[2]!.id, {});
    const result = await repository.updateRecurrenceSeries({
      seriesId: rule.id,
      mode: 'this_and_future',
      fromOccurrenceIndex: 2,
      cancel: true,
    });
    expect(result.cancelled).toBe(2);
    const statuses = await Promise.all(appointments.map(async (visit) => (await repository.getAppointment(visit.id))!.status));
    expect(statuses).toEqual(['scheduled', 'cancelled', 'checked_in', 'cancelled']);
  });

  it('re-times occurrences from the chosen one on, keeping the earlier ones', async () => {
    const { repository } = testRepository();
    const { rule, appointments } = await repository.createRecurrence({ ...series, occurrenceCount: 5 });
    const result = await repository.updateRecurrenceSeries({
      seriesId: rule.id,
      mode: 'this_and_future',
      fromOccurrenceIndex: 3,
      intervalWeeks: 4,
    });
    expect(result).toMatchObject({
      rescheduled: 3,
      cancelled: 0,
      message: 'Updated the series: 3 visits rescheduled.',
      rule: { intervalWeeks: 4, occurrenceCount: 5 },
    });
    const starts = (
      await repository.listAppointments({ clientId: 'client-13', startsFrom: '2025-04-01T00:00:00Z' })
    ).items.map((visit) => visit.startsAt);
    expect(starts).toEqual([
      appointments[0]!.startsAt,
      appointments[1]!.startsAt,
      appointments[2]!.startsAt,
      '2025-06-02T15:00:00.000Z',
      '2025-06-30T15:00:00.000Z',
    ]);
  });

  it('cancels the open occurrences of a whole series', async () => {
    const { repository } = testRepository();
    const { rule, appointments } = await repository.createRecurrence({ ...series, occurrenceCount: 3 });
    await repository.transitionAppointment(appointments[0]!.id, { status: 'no_show' });
    const result = await repository.updateRecurrenceSeries({ seriesId: rule.id, mode: 'all', cancel: true });
    expect(result).toMatchObject({
      cancelled: 2,
      message: 'The recurring series was cancelled.',
      rule: { active: false },
    });
    expect((await repository.getAppointment(appointments[1]!.id))!.cancellationReason).toBe(
      'Recurring series cancelled',
    );
    await expect(
      repository.updateRecurrenceSeries({ seriesId: 'recurrence-gone', mode: 'all', cancel: true }),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That recurring series no longer exists.',
    });
  });
});

// Each zone's series cross its changes to and from daylight-saving time: a clock time the change skips
// comes an hour later that day, one it shows twice is the first. Starts read "2025-11-03T09:00-05:00".
interface SeriesInZone {
  zone: string;
  created: [firstStartsAt: string, starts: string[]][];
  retimed: { firstStartsAt: string; change: Omit<UpdateRecurrenceSeriesInput, 'seriesId'>; starts: string[] };
}

describe.each<SeriesInZone>([
  {
    zone: 'America/New_York',
    created: [
      ['2025-10-20T09:00:00-04:00', ['2025-10-20T09:00-04:00', '2025-10-27T09:00-04:00', '2025-11-03T09:00-05:00']],
      ['2025-03-02T09:00:00-05:00', ['2025-03-02T09:00-05:00', '2025-03-09T09:00-04:00']],
      ['2025-03-02T02:30:00-05:00', ['2025-03-02T02:30-05:00', '2025-03-09T03:30-04:00', '2025-03-16T02:30-04:00']],
      ['2025-10-26T01:30:00-04:00', ['2025-10-26T01:30-04:00', '2025-11-02T01:30-04:00']],
    ],
    retimed: {
      firstStartsAt: '2025-10-06T09:00:00-04:00',
      change: { mode: 'all', intervalWeeks: 3 },
      starts: ['2025-10-06T09:00-04:00', '2025-10-27T09:00-04:00', '2025-11-17T09:00-05:00'],
    },
  },
  {
    zone: 'Australia/Sydney',
    created: [
      ['2025-03-31T09:00:00+11:00', ['2025-03-31T09:00+11:00', '2025-04-07T09:00+10:00']],
      ['2025-09-29T09:00:00+10:00', ['2025-09-29T09:00+10:00', '2025-10-06T09:00+11:00']],
      ['2025-09-28T02:30:00+10:00', ['2025-09-28T02:30+10:00', '2025-10-05T03:30+11:00']],
      ['2025-03-30T02:30:00+11:00', ['2025-03-30T02:30+11:00', '2025-04-06T02:30+11:00']],
    ],
    retimed: {
      firstStartsAt: '2025-09-15T09:00:00+10:00',
      change: { mode: 'this_and_future', fromOccurrenceIndex: 2, intervalWeeks: 2 },
      starts: ['2025-09-15T09:00+10:00', '2025-09-22T09:00+10:00', '2025-10-06T09:00+11:00'],
    },
  },
])('demo recurring series in $zone', ({ zone, created, retimed }) => {
  inTimeZone(zone);
  const localStart = (visit: Appointment) => format(new Date(visit.startsAt), "yyyy-MM-dd'T'HH:mmxxx");
  const storedStarts = async (repository: ReturnType<typeof testRepository>['repository'], visits: Appointment[]) =>
    Promise.all(visits.map(async (visit) => localStart((await repository.getAppointment(visit.id))!)));

  it.each(created)('books weekly from %s at the same local clock time', async (firstStartsAt, starts) => {
    const { repository } = testRepository();
    const { rule, appointments } = await repository.createRecurrence({
      ...series,
      firstStartsAt,
      intervalWeeks: 1,
      occurrenceCount: starts.length,
      allowOverlap: true,
    });
    expect(await storedStarts(repository, appointments)).toEqual(starts);
    expect([rule.startsOn, rule.endsOn]).toEqual([starts[0]!.slice(0, 10), starts[starts.length - 1]!.slice(0, 10)]);
  });

  it('re-times from the anchor at its local clock time', async () => {
    const { repository } = testRepository();
    const { rule, appointments } = await repository.createRecurrence({
      ...series,
      firstStartsAt: retimed.firstStartsAt,
      intervalWeeks: 1,
      occurrenceCount: 3,
      allowOverlap: true,
    });
    await repository.updateRecurrenceSeries({ seriesId: rule.id, ...retimed.change });
    expect(await storedStarts(repository, appointments)).toEqual(retimed.starts);
  });
});

describe('demo blocked time and waitlist', () => {
  it("lists blocks overlapping a range, one member's without the shop-wide ones", async () => {
    const { repository } = testRepository();
    const lunch = await repository.createScheduleBlock({
      staffId: 'staff-lucia',
      blockType: 'break',
      title: ' Lunch ',
      startsAt: '2025-03-14T17:00:00Z',
      endsAt: '2025-03-14T18:00:00Z',
    });
    const closed = await repository.createScheduleBlock({
      blockType: 'shop_closure',
      title: 'Inventory',
      startsAt: '2025-03-14T12:00:00Z',
      endsAt: '2025-03-14T23:00:00Z',
    });
    expect(lunch).toMatchObject({ title: 'Lunch', startsAt: '2025-03-14T17:00:00.000Z' });
    const ids = async (from: string, to: string, staffId?: string) =>
      (await repository.listScheduleBlocks(from, to, staffId)).map((block) => block.id);
    expect(await ids('2025-03-14T17:30:00.000Z', '2025-03-14T17:45:00.000Z')).toEqual([closed.id, lunch.id]);
    expect(await ids('2025-03-14T00:00:00.000Z', '2025-03-15T00:00:00.000Z', 'staff-lucia')).toEqual([lunch.id]);
    expect(await ids('2025-03-14T18:00:00.000Z', '2025-03-14T19:00:00.000Z', 'staff-lucia')).toEqual([]);
    await expect(
      repository.createScheduleBlock({
        staffId: 'staff-lucia',
        blockType: 'shop_closure',
        title: 'x',
        startsAt: '2025-03-14T12:00:00Z',
        endsAt: '2025-03-14T13:00:00Z',
      }),
    ).rejects.toMatchObject({
      message: 'Shop closures apply to the whole shop, not one staff member.',
    });
    await expect(
      repository.createScheduleBlock({
        blockType: 'break',
        title: 'x',
        startsAt: '2025-03-14T12:00:00Z',
        endsAt: '2025-03-14T12:00:00Z',
      }),
    ).rejects.toMatchObject({
      message: 'Block end time must be after its start time.',
    });
    // The member's own blocks and the shop's stop a booking or a move unless overlap is allowed.
    const blocked =
      'That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow overlap.';
    const book = (groomerId: string, startsAt: string, allowOverlap = false) =>
      repository.bookAppointment(
        booking({ groomerId, startsAt, clientId: 'client-02', petId: 'pet-03', durationMinutes: 30, allowOverlap }),
      );
    await expect(book('staff-lucia', '2025-03-14T17:30:00.000Z')).rejects.toMatchObject({
      name: 'RepositoryError',
      message: blocked,
    });
    await expect(book('staff-lucia', '2025-03-14T17:30:00.000Z', true)).resolves.toBeTruthy();
    await repository.deleteScheduleBlock(closed.id);
    await expect(book('staff-maren', '2025-03-14T17:30:00.000Z')).resolves.toBeTruthy();
    const after = await book('staff-lucia', '2025-03-14T18:00:00.000Z');
    await expect(
      repository.rescheduleAppointment(after.id, { startsAt: '2025-03-14T17:00:00.000Z' }),
    ).rejects.toMatchObject({ message: blocked });
    expect(await repository.deleteScheduleBlock(lunch.id)).toBeNull();
    await expect(repository.deleteScheduleBlock(lunch.id)).rejects.toMatchObject({
      message: 'That schedule block no longer exists.',
    });
  });

  it('lists the waitlist by status, priority and age, and books an entry once with the groomer sent', async () => {
    const { repository, clock } = testRepository();
    const entry = (priority: number, notes: string | null = null) =>
      repository.addWaitlistEntry({
        clientId: 'client-02',
        petId: 'pet-03',
        serviceIds: ['service-02', 'service-03'],
        preferredGroomerId: 'staff-lucia',
        desiredUntil: '2025-04-30',
        priority,
        notes,
      });
    const low = await entry(-500);
    const high = await entry(40);
    const start = clock.now.getTime();
    clock.now = new Date(start + 60_000);
    const laterHigh = await entry(40);
    clock.now = new Date(start + 30_000);
    const older = await entry(40, 'added last, made earlier');
    expect(low).toMatchObject({ priority: -100, preferredWeekdays: [], notes: '', status: 'waiting' });
    const order = async () => (await repository.listWaitlistEntries()).map((each) => each.id);
    expect(await order()).toEqual([high.id, older.id, laterHigh.id, low.id]);
    expect(await repository.updateWaitlistEntry(low.id, { contacted: true, notes: ' Call after 3 ' })).toMatchObject({
      status: 'contacted',
      notes: 'Call after 3',
    });
    // contacted sorts before waiting, whatever the priority
    expect(await order()).toEqual([low.id, high.id, older.id, laterHigh.id]);
    await expect(repository.updateWaitlistEntry(low.id, { status: 'booked' })).rejects.toMatchObject({
      message: 'Book the waitlist entry through the booking flow instead.',
    });
    await expect(repository.updateWaitlistEntry(low.id, { status: 'expired' })).rejects.toMatchObject({
      message: 'Choose a valid waitlist status.',
    });

    const visit = await repository.bookFromWaitlist({
      entryId: high.id,
      startsAt: '2025-04-03T15:00:00.000Z',
      groomerId: 'staff-jonah',
    });
    expect(visit).toMatchObject({
      source: 'waitlist',
      groomerId: 'staff-jonah',
      notes: 'Booked from the waitlist',
      endsAt: '2025-04-03T16:30:00.000Z',
    });
    expect(visit.services.map((line) => line.serviceName)).toEqual(['Bath & Brush', 'Nail Trim']);
    expect(
      await repository.bookFromWaitlist({ entryId: laterHigh.id, startsAt: '2025-04-03T15:00:00.000Z' }),
    ).not.toHaveProperty('groomerId');
    expect((await repository.listWaitlistEntries('booked')).map((each) => each.id)).toEqual([high.id, laterHigh.id]);
    await expect(
      repository.bookFromWaitlist({ entryId: high.id, startsAt: '2025-04-04T15:00:00.000Z' }),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'This waitlist entry is already booked.',
    });
    expect(await repository.updateWaitlistEntry(low.id, { status: 'closed' })).toMatchObject({ status: 'cancelled' });
    await expect(
      repository.bookFromWaitlist({ entryId: low.id, startsAt: '2025-04-04T15:00:00.000Z' }),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'That waitlist entry is no longer active.',
    });
    await expect(
      repository.addWaitlistEntry({ clientId: 'client-02', petId: 'pet-01', serviceIds: ['service-02'] }),
    ).rejects.toMatchObject({
      message: 'The selected client and pet must both be active, and the pet must belong to that client.',
    });
  });

  it.each([
    [{ preferredWeekdays: [1, 7] }, 'Choose valid weekdays.'],
    [{ preferredStartTime: '9:00' }, 'Enter times in HH:MM format.'],
    [{ preferredStartTime: '10:00', preferredEndTime: '09:30' }, 'The preferred end time must be after the start time.'],
    [{ desiredFrom: '2025-04-10', desiredUntil: '2025-04-01' }, 'The waitlist date range ends before it begins.'],
    [{ desiredFrom: '2025-02-30' }, 'Enter a valid date and time.'],
  ])('refuses a waitlist entry with %j', async (change, sentence) => {
    const { repository } = testRepository();
    const input = { clientId: 'client-02', petId: 'pet-03', serviceIds: ['service-02'], ...change };
    await expect(repository.addWaitlistEntry(input)).rejects.toMatchObject({ name: 'RepositoryError', message: sentence });
    expect(await repository.listWaitlistEntries()).toEqual([]);
  });

  it('keeps the wished window and leaves blank wishes out', async () => {
    const { repository } = testRepository();
    const entry = await repository.addWaitlistEntry({
      clientId: 'client-02',
      petId: 'pet-03',
      serviceIds: ['service-02'],
      preferredStartTime: ' 09:00 ',
      preferredEndTime: '',
      desiredFrom: '2025-04-01',
    });
    expect(entry).toMatchObject({ preferredStartTime: '09:00', desiredFrom: '2025-04-01' });
    expect(entry).not.toHaveProperty('preferredEndTime');
  });
});
