import { describe, expect, it } from 'vitest';
import { demoNow, demoSeed, testRepository } from '../../test/demoRepository';
import { inTimeZone } from '../../test/timeZone';
import { generateDemoDataSet } from './dataSet/generateDemoDataSet';
import { DemoRepository } from './DemoRepository';

describe('building a demo repository', () => {
  inTimeZone('America/Chicago');

  it('holds the generated demo shop, each client with its phones', async () => {
    const { repository } = testRepository();
    const snapshot = await repository.getSnapshot();
    expect([snapshot.clients.length, snapshot.pets.length, snapshot.appointments.length]).toEqual([30, 45, 98]);
    expect(await repository.listClientPhones('client-01')).toMatchObject([
      {
        label: 'Mobile',
        number: '(541) 555-1100',
        normalized: '5415551100',
        e164: '+15415551100',
        isPrimary: true,
        pickupNotifications: true,
        sortOrder: 0,
      },
      { label: 'Alternate', number: '(541) 410-1100', isPrimary: false, pickupNotifications: false, sortOrder: 1 },
    ]);
    expect(snapshot.auditLog).toEqual([]);
  });

  it.each([
    [
      'two clients of the same id',
      (seed) => seed.clients.push({ ...seed.clients[0]! }),
      'Duplicate client identifier: client-01.',
    ],
    [
      'a transaction whose amounts do not add up',
      (seed) => (seed.transactions[0]!.tipCents += 1),
      'Transaction transaction-001 has inconsistent totals.',
    ],
    [
      'a completed transaction not paid in full',
      (seed) => {
        const sale = seed.transactions[1]!;
        sale.payments = [{ ...sale.payments[0]!, amountCents: sale.totalCents - 1 }];
      },
      'Completed transaction transaction-002 is not paid in full.',
    ],
    [
      'a pet of a missing client',
      (seed) => (seed.pets[3]!.clientId = 'client-99'),
      'Pet pet-04 refers to a missing client.',
    ],
    [
      "an appointment with another client's pet",
      (seed) => (seed.appointments[0]!.petId = 'pet-45'),
      `Appointment appointment-history-001 has inconsistent client or pet data.`,
    ],
    [
      'two grooming records of one visit',
      (seed) => seed.groomingRecords.push({ ...seed.groomingRecords[0]!, id: 'grooming-extra' }),
      `Appointment ${'appointment-history-001'} has more than one grooming record.`,
    ],
    [
      'a tax rate above 100000',
      (seed) => (seed.settings.taxRateBasisPoints = 100_001),
      'Tax rate must be a whole number between 0 and 100000.',
    ],
    [
      'a recurrence of 105 weeks',
      (seed) => (seed.recurrences[0]!.intervalWeeks = 105),
      'Recurrence interval must be a whole number between 1 and 104.',
    ],
  ] satisfies Array<[string, Parameters<typeof demoSeed>[0], string]>)(
    'refuses a seed with %s',
    (_case, change, message) => {
      expect(() => testRepository(demoSeed(change))).toThrow(expect.objectContaining({ name: 'RepositoryError', message }));
    },
  );

  it('hands out frozen copies that later changes to the store leave alone', async () => {
    const { repository } = testRepository();
    const before = await repository.getClient('client-02');
    expect(Object.isFrozen(before)).toBe(true);
    expect(Object.isFrozen(before!.address)).toBe(true);
    expect(() => {
      (before as { firstName: string }).firstName = 'Changed';
    }).toThrow(TypeError);
    await repository.updateClient('client-02', { ...before!, firstName: 'Benedict' });
    expect(before!.firstName).toBe('Ben');
    expect((await repository.getClient('client-02'))!.firstName).toBe('Benedict');
  });

  it('keeps what it was given apart from its own records', async () => {
    const seed = generateDemoDataSet(new Date(demoNow));
    const repository = new DemoRepository(seed);
    seed.clients[0]!.firstName = 'Changed';
    expect((await repository.getClient('client-01'))!.firstName).toBe('Amelia');

    const serviceIds = ['service-02'];
    const businessHours = { '1': { open: '09:00', close: '17:00', closed: false } };
    const entry = await repository.addWaitlistEntry({ clientId: 'client-02', petId: 'pet-03', serviceIds });
    await repository.updateShopSettings({ businessHours });
    serviceIds.push('service-03');
    businessHours['1'].closed = true;
    expect((await repository.listWaitlistEntries())[0]).toMatchObject({ id: entry.id, serviceIds: ['service-02'] });
    expect((await repository.getShopSettings()).businessHours['1']!.closed).toBe(false);
  });

  it('leaves the store as it was when a write fails part way', async () => {
    const { repository } = testRepository();
    // The second payment is refused after the transaction, its items and the first payment were built.
    const checkout = repository.completeCheckout({
      appointmentId: 'appointment-today-03',
      charges: [],
      tipCents: 0,
      payments: [
        { method: 'cash', amountCents: 1000 },
        { method: 'cash', amountCents: 0 },
      ],
    });
    await expect(checkout).rejects.toMatchObject({
      message: 'Payment amount must be a whole number between 1 and 9007199254740991.',
    });
    expect((await repository.getAppointment('appointment-today-03'))!.status).toBe('ready_for_pickup');
    expect((await repository.listTransactions({ appointmentId: 'appointment-today-03' })).total).toBe(0);
    expect((await repository.listAuditLog()).total).toBe(0);
  });

  it('refuses a generated id already in use, and a clock that is not a date', async () => {
    const taken = new DemoRepository(
      demoSeed(() => {}),
      { idFactory: () => 'client-05' },
    );
    await expect(
      taken.createPet({
        clientId: 'client-01',
        name: 'Fig',
        species: 'cat',
        breed: 'Tabby',
        mixedBreed: false,
        sex: 'female',
      }),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'Generated identifier client-05 is already in use.',
    });
    const { repository, clock } = testRepository();
    clock.now = new Date(Number.NaN);
    await expect(repository.archiveClient('client-01')).rejects.toMatchObject({
      message: 'Repository clock returned an invalid date.',
    });
  });

  it('makes default ids from a prefix, the time in base 36 and a counter', async () => {
    const repository = new DemoRepository(
      demoSeed(() => {}),
      { clock: () => new Date(demoNow) },
    );
    const block = await repository.createScheduleBlock({
      blockType: 'break',
      title: 'Lunch',
      startsAt: demoNow,
      endsAt: '2025-03-12T16:30:00.000Z',
    });
    expect(block.id).toMatch(/^block-[0-9a-z]+-\d+$/);
  });

  it('audits a change once, newest entry first, the later of two at one time first', async () => {
    const { repository, clock } = testRepository();
    await repository.archivePet('pet-02');
    clock.now = new Date('2025-03-12T16:00:00.000Z');
    await repository.archiveClient('client-03');
    await repository.archiveClient('client-03');
    await repository.archiveClient('client-04');
    const audit = await repository.listAuditLog({ pageSize: 10 });
    expect(audit.items.map(({ id: _id, ...entry }) => entry)).toEqual([
      {
        occurredAt: '2025-03-12T16:00:00.000Z',
        action: 'client.archived',
        entityType: 'client',
        entityId: 'client-04',
        summary: 'Archived client Darius Whitford.',
      },
      {
        occurredAt: '2025-03-12T16:00:00.000Z',
        action: 'client.archived',
        entityType: 'client',
        entityId: 'client-03',
        summary: 'Archived client Chloé Ramírez.',
      },
      {
        occurredAt: demoNow,
        action: 'pet.archived',
        entityType: 'pet',
        entityId: 'pet-02',
        summary: 'Archived pet Pepper.',
      },
    ]);
  });
});
