// The demo column of the cases the demo and native repositories share.
import { describe, expect, it } from 'vitest';
import sharedCasesText from '../../../../tests/shared_cases/repository_cases.json?raw';
import { computeTaxCents } from '../../helpers/money';
import { demoNow, testRepository } from '../../test/demoRepository';
import type * as R from '../records';
import { demoSettings } from './dataSet/demoMenu';

interface Expected<T> {
  expected: { demo: T; native: T };
}
type Totals = Pick<R.Transaction, 'subtotalCents' | 'discountCents' | 'taxCents' | 'tipCents' | 'totalCents'>;
interface SharedCases {
  taxRounding: { cases: Array<{ amountCents: number; rateBasisPoints: number } & Expected<number>> };
  checkoutTotals: {
    cases: Array<
      {
        name: string;
        taxRateBasisPoints: number;
        serviceLines: Array<{ priceCents: number; quantity: number; taxable: boolean }>;
        charges: R.CheckoutChargeInput[];
        tipCents: number;
      } & Expected<Totals>
    >;
  };
  overlaps: {
    cases: Array<
      {
        name: string;
        existing: { startsAt: string; endsAt: string; status: R.AppointmentStatus; sameGroomer: boolean };
        candidate: { startsAt: string; endsAt: string; leaveOutExisting: boolean };
      } & Expected<'conflict' | 'free'>
    >;
  };
  blockListing: {
    blocks: Array<SharedBlock & { title: string }>;
    cases: Array<{ name: string; from: string; to: string; staff: BlockHolder | null } & Expected<string[]>>;
  };
  blockBookings: {
    cases: Array<
      {
        name: string;
        block: SharedBlock;
        candidate: { startsAt: string; endsAt: string; allowOverlap: boolean };
      } & Expected<string>
    >;
  };
  statusMoves: {
    cases: Array<{ from: R.AppointmentStatus; to: R.AppointmentStatus } & Expected<'allowed' | 'refused'>>;
  };
  staffOrder: {
    cases: Array<{ name: string; members: Array<{ displayName: string; active: boolean }> } & Expected<string[]>>;
  };
  waitlistOrder: {
    entries: Array<{ label: string; priority: number; status: 'waiting' | 'contacted' | 'closed'; createdAt: string }>;
    cases: Array<{ name: string; status: R.WaitlistStatus | null } & Expected<string[]>>;
  };
  waitlistBookings: {
    cases: Array<
      {
        name: string;
        preferredGroomer: BlockHolder | null;
        before: 'booked' | 'closed' | null;
        groomer: BlockHolder | null;
      } & Expected<string>
    >;
  };
  staffLogin: {
    cases: Array<
      {
        name: string;
        members: Array<{ name: string; role: R.StaffRole; credential: 'pin' | 'password' | 'none'; active: boolean }>;
        loginRequired: boolean;
        change: { action: 'requireLogin' | 'deactivate' | 'makeGroomer'; member?: string };
      } & Expected<string>
    >;
  };
  petSearch: {
    households: Array<{ firstName: string; lastName: string; phone: string; email: string; pets: Array<{ name: string; breed: string }> }>;
    cases: Array<{ name: string; text: string } & Expected<string[]>>;
  };
  paymentReferences: { cases: Array<{ name: string; reference: string } & Expected<string>> };
  recordTexts: {
    cases: Array<{ name: string; field: string; text: string; repeat?: number } & Expected<string>>;
  };
  visitPrices: { cases: Array<{ name: string; lines: Array<{ quantity: number; priceCents: number }> } & Expected<string>> };
  answerShapes: { cases: Array<{ record: string; required: string[]; optional: string[] } & Expected<string>> };
  checkInPhones: {
    cases: Array<
      {
        name: string;
        onFile: Array<{ number: string; pickupNotifications: boolean }>;
        contactUpdates: NonNullable<R.CheckInInput['contactUpdates']>;
      } & Expected<string[]>
    >;
  };
  importLinks: {
    clients: Array<Record<string, string>>;
    cases: Array<{ name: string; pets: Array<Record<string, string>> } & Expected<string>>;
  };
  heldRecords: {
    clients: Array<Record<string, string>>;
    pets: Array<Record<string, string>>;
    cases: Array<
      {
        name: string;
        entityType?: string;
        existingRecords: R.ExistingRecords;
        heldRowsToAdd?: number[];
        rows: Array<Record<string, string>>;
      } & Expected<string[]>
    >;
  };
  unlistedPhones: {
    cases: Array<
      {
        name: string;
        primaryPhone: string;
        alternatePhone: string;
        steps: Array<{ save: string; isPrimary?: boolean } | { delete: string }>;
      } & Expected<{ record: [string, string]; list: string[] }>
    >;
  };
  phoneChecks: {
    cases: Array<
      { name: string } & ({ save: string } | { primaryPhone: string; alternatePhone: string }) & Expected<string>
    >;
  };
  recordSearch: {
    clients: Array<{ firstName: string; lastName: string; pet: { name: string; breed: string } }>;
    cases: Array<{ name: string; search: 'clients' | 'pets'; text: string } & Expected<string[]>>;
  };
  visitSearch: {
    startsAt: string;
    clients: Array<Pick<R.Client, 'firstName' | 'lastName' | 'primaryPhone' | 'alternatePhone' | 'email'> & { pet: { name: string; breed: string } }>;
    cases: Array<{ name: string; text: string } & Expected<string[]>>;
  };
}

type BlockHolder = 'groomer' | 'otherGroomer' | 'shop';
interface SharedBlock {
  holder: BlockHolder;
  blockType: R.BlockType;
  startsAt: string;
  endsAt: string;
}

const shared = JSON.parse(sharedCasesText) as SharedCases;

const holderIds: Record<BlockHolder, string | null> = { groomer: 'groomer-a', otherGroomer: 'groomer-b', shop: null };
const blockInput = (block: SharedBlock, title: string): R.ScheduleBlockInput => ({
  staffId: holderIds[block.holder],
  blockType: block.blockType,
  title,
  startsAt: block.startsAt,
  endsAt: block.endsAt,
});
const cardDataSentence = 'Payment references cannot contain card numbers, security codes, or magnetic-stripe data.';
const slotHolder =
  'That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow overlap.';

type ServiceLines = SharedCases['checkoutTotals']['cases'][number]['serviceLines'];

/**
 * A shop of one client, one pet and two groomers, with one visit (by default
 * Groomer A's, ready for pickup) of these lines; with its clock.
 */
function oneVisitShop(
  visit: Partial<R.Appointment>,
  lines: ServiceLines = [{ priceCents: 7200, quantity: 1, taxable: true }],
  taxRateBasisPoints = 825,
) {
  const created = '2025-01-01T00:00:00.000Z';
  const groomer = (id: string): R.Staff => ({
    id,
    firstName: id,
    lastName: 'Case',
    displayName: id,
    role: 'groomer',
    color: '#123456',
    active: true,
    canTakeAppointments: true,
    createdAt: created,
  });
  const services: R.Service[] = lines.map((line, index) => ({
    id: `service-${index + 1}`,
    name: `Service ${index + 1}`,
    category: 'Grooming',
    description: '',
    defaultDurationMinutes: 30,
    defaultPriceCents: line.priceCents,
    taxable: line.taxable,
    active: true,
    createdAt: created,
    updatedAt: created,
  }));
  const appointment: R.Appointment = {
    id: 'visit-1',
    clientId: 'client-1',
    petId: 'pet-1',
    groomerId: 'groomer-a',
    startsAt: '2025-04-01T10:00:00.000Z',
    endsAt: '2025-04-01T11:00:00.000Z',
    status: 'ready_for_pickup',
    source: 'scheduled',
    services: lines.map((line, index) => ({
      id: `visit-1-line-${index + 1}`,
      appointmentId: 'visit-1',
      serviceId: services[index]!.id,
      serviceName: services[index]!.name,
      quantity: line.quantity,
      durationMinutes: 30,
      originalPriceCents: line.priceCents,
      adjustedPriceCents: line.priceCents,
      taxable: line.taxable,
    })),
    createdAt: created,
    updatedAt: created,
    ...visit,
  };
  return testRepository({
    settings: { ...demoSettings(), taxRateBasisPoints },
    staff: [groomer('groomer-a'), groomer('groomer-b')],
    services,
    clients: [
      {
        id: 'client-1',
        firstName: 'Case',
        lastName: 'Client',
        primaryPhone: '(541) 555-0001',
        address: { street: '', city: '', state: '', postalCode: '' },
        preferredContactMethod: 'sms',
        accountStatus: 'active',
        createdAt: created,
        updatedAt: created,
        totalVisits: 0,
        lifetimeSpendCents: 0,
      },
    ],
    pets: [
      {
        id: 'pet-1',
        clientId: 'client-1',
        name: 'Case',
        species: 'dog',
        breed: 'Beagle',
        mixedBreed: false,
        sex: 'male',
        status: 'active',
        createdAt: created,
        updatedAt: created,
        warnings: [],
        photos: [],
      },
    ],
    appointments: [appointment],
  });
}

describe('shared cases, demo column', () => {
  it.each(shared.taxRounding.cases)(
    'taxes $amountCents cents at $rateBasisPoints basis points',
    ({ amountCents, rateBasisPoints, expected }) => {
      expect(computeTaxCents(amountCents, rateBasisPoints)).toBe(expected.demo);
    },
  );

  it.each(shared.checkoutTotals.cases)(
    'checks out $name',
    async ({ taxRateBasisPoints, serviceLines, charges, tipCents, expected }) => {
      const { repository } = oneVisitShop({}, serviceLines, taxRateBasisPoints);
      const sale = await repository.completeCheckout({
        appointmentId: 'visit-1',
        charges,
        tipCents,
        payments: [{ method: 'cash', amountCents: expected.demo.totalCents }],
      });
      const { subtotalCents, discountCents, taxCents, totalCents } = sale;
      expect({ subtotalCents, discountCents, taxCents, tipCents: sale.tipCents, totalCents }).toEqual(expected.demo);
    },
  );

  it.each(shared.paymentReferences.cases)('screens a payment reference: $name', async ({ reference, expected }) => {
    const { repository } = oneVisitShop({}, [{ priceCents: 1000, quantity: 1, taxable: false }]);
    const outcome = await repository
      .completeCheckout({
        appointmentId: 'visit-1',
        charges: [],
        tipCents: 0,
        payments: [{ method: 'credit_card', amountCents: 1000, reference }],
      })
      .then(
        () => 'accepted',
        (failure: Error) => (failure.message === cardDataSentence ? 'refused' : failure.message),
      );
    expect(outcome).toBe(expected.demo);
  });

  it.each(shared.visitPrices.cases)('prices a booked visit: $name', async ({ lines, expected }) => {
    // The shop's one visit is cancelled, so the slot is free.
    const { repository } = oneVisitShop({ status: 'cancelled', cancellationReason: 'Case' });
    const outcome = await repository
      .bookAppointment({
        clientId: 'client-1',
        petId: 'pet-1',
        groomerId: 'groomer-a',
        startsAt: '2025-03-03T09:00:00.000Z',
        source: 'scheduled',
        services: lines.map(({ quantity, priceCents }) => ({
          serviceId: 'service-1',
          quantity,
          priceOverrideCents: priceCents,
          adjustmentReason: 'Case',
        })),
      })
      .then(
        () => 'booked',
        (failure: Error) => failure.message,
      );
    expect(outcome).toBe(expected.demo);
  });

  it.each(shared.overlaps.cases)('finds a candidate $name', async ({ existing, candidate, expected }) => {
    const { sameGroomer, ...visit } = existing;
    const { repository } = oneVisitShop({ ...visit, groomerId: sameGroomer ? 'groomer-a' : 'groomer-b' });
    const conflicts = await repository.findAppointmentConflicts(
      'groomer-a',
      candidate.startsAt,
      candidate.endsAt,
      candidate.leaveOutExisting ? 'visit-1' : undefined,
    );
    expect(conflicts.length > 0 ? 'conflict' : 'free').toBe(expected.demo);
  });

  it('lists the blocks of a range', async () => {
    const { repository } = oneVisitShop({});
    for (const block of shared.blockListing.blocks) {
      await repository.createScheduleBlock(blockInput(block, block.title));
    }
    for (const { name, from, to, staff, expected } of shared.blockListing.cases) {
      const listed = await repository.listScheduleBlocks(from, to, staff === null ? undefined : (holderIds[staff] ?? undefined));
      expect(listed.map((block) => block.title), name).toEqual(expected.demo);
    }
  });

  it.each(shared.blockBookings.cases)('books a slot $name', async ({ block, candidate, expected }) => {
    // The shop's one visit is cancelled, so only the block can stand in the way.
    const { repository } = oneVisitShop({ status: 'cancelled', cancellationReason: 'Case' });
    await repository.createScheduleBlock(blockInput(block, 'Case'));
    const outcome = await repository
      .bookAppointment({
        clientId: 'client-1',
        petId: 'pet-1',
        groomerId: 'groomer-a',
        startsAt: candidate.startsAt,
        durationMinutes: (Date.parse(candidate.endsAt) - Date.parse(candidate.startsAt)) / 60_000,
        source: 'scheduled',
        services: [{ serviceId: 'service-1' }],
        allowOverlap: candidate.allowOverlap,
      })
      .then(
        () => 'booked',
        (failure: Error) => (failure.message === slotHolder ? 'refused' : failure.message),
      );
    expect(outcome).toBe(expected.demo);
  });

  it.each(shared.checkInPhones.cases)('checks in with $name', async ({ onFile, contactUpdates, expected }) => {
    const { repository } = oneVisitShop({ status: 'scheduled' });
    for (const { number, pickupNotifications } of onFile) {
      await repository.saveClientPhone({ clientId: 'client-1', label: 'Mobile', number, pickupNotifications });
    }
    await repository.checkInAppointment('visit-1', { contactUpdates });
    const phones = await repository.listClientPhones('client-1');
    expect(
      phones.map((phone) => [phone.number, phone.isPrimary ? 'primary' : '', phone.pickupNotifications ? 'pickup' : ''].join('|')),
    ).toEqual(expected.demo);
  });

  /** executeImport's request for the rows of a shared case, numbered from 2. */
  const importRequest = (entityType: string, rows: Array<Record<string, string>>): R.ImportRequest => ({
    entityType,
    sourceFileName: 'links.csv',
    sourceSha256: '0'.repeat(64),
    columns: [],
    rows: rows.map((values, index) => ({ sourceRow: index + 2, values })),
  });

  it.each(shared.heldRecords.cases)('says and settles the records the shop already holds in $name', async (test) => {
    const { repository } = testRepository();
    await repository.executeImport(importRequest('clients', shared.heldRecords.clients));
    await repository.executeImport(importRequest('pets', shared.heldRecords.pets));
    const told = (answer: R.ImportResult) => [
      ...answer.heldRecords.map(({ sourceRow, message }) => `${sourceRow}: ${message}`),
      `imported ${answer.imported}, skipped ${answer.ignored}`,
    ];
    const request = {
      ...importRequest(test.entityType ?? 'clients', test.rows),
      existingRecords: test.existingRecords,
      heldRowsToAdd: test.heldRowsToAdd ?? [],
    };
    expect(told(await repository.executeImport({ ...request, dryRun: true }))).toEqual(test.expected.demo);
    expect(told(await repository.executeImport(request))).toEqual(test.expected.demo);
  });

  it.each(shared.importLinks.cases)('links imported pets when $name', async (test) => {
    const { repository } = testRepository();
    const importRows = (entityType: string, rows: Array<Record<string, string>>) =>
      repository.executeImport(importRequest(entityType, rows));
    await importRows('clients', shared.importLinks.clients);
    const imported = await Promise.all(
      shared.importLinks.clients.map(
        async (cells) =>
          (await repository.searchClients(cells['client.primary_phone']!)).items.find(
            (client) => client.lastName === cells['client.last_name'],
          )!,
      ),
    );
    // Ids count up as records are made, so the pets come in the file's order.
    const creation = (id: string) => Number(id.replace(/\D/g, ''));
    const storedPets = async () =>
      (
        await Promise.all(
          imported.map(async (client) =>
            (await repository.searchPets('', { clientId: client.id })).items.map(
              (pet) => [creation(pet.id), `${pet.name}:${client.firstName}`] as const,
            ),
          ),
        )
      )
        .flat()
        .sort(([left], [right]) => left - right)
        .map(([, label]) => label)
        .join(' ');
    const outcome = await importRows('pets', test.pets).then(storedPets, (failure: Error) => failure.message);
    expect(outcome).toBe(test.expected.demo);
  });

  it.each(shared.unlistedPhones.cases)('keeps phones when $name', async (test) => {
    const { repository } = testRepository();
    const { id: clientId } = await repository.createClient({
      firstName: 'Case',
      lastName: 'Client',
      primaryPhone: test.primaryPhone,
      alternatePhone: test.alternatePhone,
      address: { street: '', city: '', state: '', postalCode: '' },
      preferredContactMethod: 'sms',
    });
    for (const step of test.steps) {
      if ('save' in step) {
        const { save: number, isPrimary = false } = step;
        await repository.saveClientPhone({ clientId, label: 'Mobile', number, isPrimary });
        continue;
      }
      const phone = (await repository.listClientPhones(clientId)).find(({ number }) => number === step.delete);
      await repository.deleteClientPhone(phone!.id);
    }
    const client = await repository.getClient(clientId);
    const phones = await repository.listClientPhones(clientId);
    expect({
      record: [client?.primaryPhone, client?.alternatePhone ?? ''],
      list: phones.map(({ number }) => number),
    }).toEqual(test.expected.demo);
  });

  it.each(shared.statusMoves.cases)('moves $from to $to', async ({ from, to, expected }) => {
    const { repository } = oneVisitShop({
      status: from,
      ...(from === 'cancelled' ? { cancellationReason: 'Case' } : {}),
    });
    const outcome = await repository.transitionAppointment('visit-1', { status: to, reason: 'Shared case' }).then(
      (moved) => (moved.status === to ? 'allowed' : `answered ${moved.status}`),
      (failure: Error) =>
        failure.message === `Appointment cannot move from ${from} to ${to}.` ? 'refused' : failure.message,
    );
    expect(outcome).toBe(expected.demo);
  });

  it.each(shared.staffOrder.cases)('lists staff $name', async ({ members, expected }) => {
    const { repository } = oneVisitShop({});
    for (const { displayName, active } of members) {
      const member = await repository.createStaff({
        firstName: displayName,
        lastName: 'Case',
        displayName,
        role: 'groomer',
      });
      if (!active) await repository.setStaffActive(member.id, false);
    }
    const names = members.map(({ displayName }) => displayName);
    const listed = (await repository.listStaff()).map(({ displayName }) => displayName);
    expect(listed.filter((name) => names.includes(name))).toEqual(expected.demo);
  });

  it.each(shared.petSearch.cases)('finds pets for a search: $name', async ({ text, expected }) => {
    const { repository } = oneVisitShop({});
    const labels = new Map<string, string>();
    for (const { firstName, lastName, phone, email, pets } of shared.petSearch.households) {
      const owner = await repository.createClient({
        firstName,
        lastName,
        primaryPhone: phone,
        email,
        address: { street: '', city: '', state: '', postalCode: '' },
        preferredContactMethod: 'sms',
      });
      for (const { name, breed } of pets) {
        const pet = await repository.createPet({ clientId: owner.id, name, species: 'dog', breed, mixedBreed: false, sex: 'unknown' });
        labels.set(pet.id, `${name} ${lastName}`);
      }
    }
    const found = await repository.searchPets(text, { pageSize: 100 });
    expect(found.items.flatMap(({ id }) => labels.get(id) ?? []).sort()).toEqual(expected.demo);
  });

  it.each(shared.staffLogin.cases)('keeps staff login within reach: $name', async (test) => {
    const { repository } = oneVisitShop({});
    const ids = new Map<string, string>();
    for (const [index, { name, role, credential }] of test.members.entries()) {
      const { id } = await repository.createStaff({ firstName: name, lastName: 'Case', role });
      ids.set(name, id);
      if (credential === 'pin') await repository.setStaffPin(id, String(4821 + index));
      if (credential === 'password') await repository.setStaffPassword(id, 'groom-room-key');
    }
    for (const { name, active } of test.members) if (!active) await repository.setStaffActive(ids.get(name)!, false);
    if (test.loginRequired) await repository.updateShopSettings({ loginEnabled: true });

    const member = ids.get(test.change.member ?? '') ?? '';
    const change = {
      requireLogin: () => repository.updateShopSettings({ loginEnabled: true }),
      deactivate: () => repository.setStaffActive(member, false),
      makeGroomer: () => repository.updateStaff(member, { role: 'groomer' }),
    }[test.change.action];
    const outcome = await change().then(
      () => 'done',
      (failure: Error) => failure.message,
    );
    expect(outcome).toBe(test.expected.demo);
  });

  it('lists the waitlist in order', async () => {
    const { repository, clock } = oneVisitShop({});
    for (const { label, priority, status, createdAt } of shared.waitlistOrder.entries) {
      clock.now = new Date(createdAt);
      const entry = await repository.addWaitlistEntry({
        clientId: 'client-1',
        petId: 'pet-1',
        serviceIds: ['service-1'],
        priority,
        notes: label,
      });
      if (status !== 'waiting') await repository.updateWaitlistEntry(entry.id, { status });
    }
    for (const { name, status, expected } of shared.waitlistOrder.cases) {
      const listed = await repository.listWaitlistEntries(status ?? undefined);
      expect(
        listed.map((entry) => entry.notes),
        name,
      ).toEqual(expected.demo);
    }
  });

  it.each(shared.waitlistBookings.cases)(
    'books a waitlist entry $name',
    async ({ preferredGroomer, before, groomer, expected }) => {
      const { repository } = oneVisitShop({});
      const staffOf = (holder: BlockHolder | null) => (holder === null ? null : holderIds[holder]);
      const entry = await repository.addWaitlistEntry({
        clientId: 'client-1',
        petId: 'pet-1',
        serviceIds: ['service-1'],
        preferredGroomerId: staffOf(preferredGroomer),
      });
      if (before === 'booked') {
        await repository.bookFromWaitlist({
          entryId: entry.id,
          startsAt: '2025-04-02T12:00:00.000Z',
          allowOverlap: true,
        });
      }
      if (before === 'closed') await repository.updateWaitlistEntry(entry.id, { status: 'closed' });
      const outcome = await repository
        .bookFromWaitlist({
          entryId: entry.id,
          startsAt: '2025-04-02T09:00:00.000Z',
          groomerId: staffOf(groomer),
          allowOverlap: true,
        })
        .then(
          (visit) =>
            visit.groomerId == null ? 'no groomer' : visit.groomerId === 'groomer-a' ? 'groomer' : 'otherGroomer',
          (failure: Error) => failure.message,
        );
      expect(outcome).toBe(expected.demo);
    },
  );

  it('answers every record in its shape', async () => {
    const { repository } = testRepository();
    // One checkout and a fresh phone, so that every kind of record is present.
    await repository.completeCheckout({
      appointmentId: 'appointment-today-03',
      charges: [{ kind: 'coupon', description: 'Coupon', amountCents: 500, taxable: true }],
      tipCents: 0,
      payments: [{ method: 'check', amountCents: 7253, reference: 'Check 1042' }],
    });
    const snapshot = await repository.getSnapshot();
    const samples: Record<string, object[]> = {
      ShopSettings: [snapshot.settings],
      Client: snapshot.clients,
      ClientPhone: await repository.listClientPhones('client-01'),
      Pet: snapshot.pets,
      PetWarning: snapshot.pets.flatMap((pet) => pet.warnings),
      Staff: snapshot.staff,
      Service: snapshot.services,
      Appointment: snapshot.appointments,
      AppointmentService: snapshot.appointments.flatMap((visit) => visit.services),
      RecurrenceRule: snapshot.recurrences,
      GroomingRecord: snapshot.groomingRecords,
      Transaction: snapshot.transactions,
      TransactionItem: snapshot.transactions.flatMap((sale) => sale.items),
      Payment: snapshot.transactions.flatMap((sale) => sale.payments),
      Page: [await repository.listAppointments({ startsFrom: demoNow })],
    };
    for (const { record, required, optional, expected } of shared.answerShapes.cases) {
      expect(expected.demo).toBe('matches');
      const records = samples[record];
      expect(records?.length, record).toBeGreaterThan(0);
      for (const sample of records!) {
        const keys = Object.keys(sample);
        expect(
          required.filter((key) => !keys.includes(key)),
          `${record} lacks`,
        ).toEqual([]);
        expect(
          keys.filter((key) => !required.includes(key) && !optional.includes(key)),
          `${record} has`,
        ).toEqual([]);
        expect(
          Object.entries(sample).filter(([, value]) => value === null),
          `${record} null`,
        ).toEqual([]);
      }
    }
  });
});

describe('shared cases, demo column: record texts', () => {
  it.each(shared.recordTexts.cases)('creates a client with $name', async ({ field, text, repeat, expected }) => {
    const { repository } = testRepository();
    const value = text.repeat(repeat ?? 1);
    const address = { street: '', city: '', state: '', postalCode: '' };
    const outcome = await repository
      .createClient({
        firstName: 'Case',
        lastName: 'Client',
        primaryPhone: '(541) 555-0001',
        alternatePhone: '',
        preferredContactMethod: 'phone',
        ...(field === 'address.street' ? { address: { ...address, street: value } } : { address, [field]: value }),
      })
      .then(
        () => 'created',
        (failure: Error) => failure.message,
      );
    expect(outcome).toBe(expected.demo);
  });
});

describe('shared cases, demo column: phone checks', () => {
  it.each(shared.phoneChecks.cases)('checks $name', async (test) => {
    const { repository } = testRepository();
    const client = (primaryPhone: string, alternatePhone = '') =>
      repository.createClient({
        firstName: 'Case',
        lastName: 'Client',
        primaryPhone,
        alternatePhone,
        address: { street: '', city: '', state: '', postalCode: '' },
        preferredContactMethod: 'phone',
      });
    const saved =
      'save' in test
        ? client('(541) 555-0001').then(({ id }) =>
            repository.saveClientPhone({ clientId: id, label: 'Mobile', number: test.save }),
          )
        : client(test.primaryPhone, test.alternatePhone);
    const outcome = await saved.then(
      () => 'saved',
      (failure: Error) => failure.message,
    );
    expect(outcome).toBe(test.expected.demo);
  });
});

describe('shared cases, demo column: record search', () => {
  it.each(shared.recordSearch.cases)('finds by $name', async (test) => {
    const { repository } = testRepository();
    const lastNames = new Map<string, string>();
    const petNames = new Map<string, string>();
    for (const { firstName, lastName, pet } of shared.recordSearch.clients) {
      const { id } = await repository.createClient({
        firstName,
        lastName,
        primaryPhone: '(541) 555-0100',
        address: { street: '', city: '', state: '', postalCode: '' },
        preferredContactMethod: 'phone',
      });
      lastNames.set(id, lastName);
      const created = await repository.createPet({ clientId: id, ...pet, species: 'dog', mixedBreed: false, sex: 'female' });
      petNames.set(created.id, pet.name);
    }
    const [page, names] =
      test.search === 'clients'
        ? [await repository.searchClients(test.text, { pageSize: 200 }), lastNames]
        : [await repository.searchPets(test.text, { pageSize: 200 }), petNames];
    const found = page.items.flatMap(({ id }) => names.get(id) ?? []);
    expect(found.sort()).toEqual(test.expected.demo);
  });
});

describe('shared cases, demo column: visit search', () => {
  it('finds the visits of a day by their pets and clients', async () => {
    const { repository } = testRepository();
    const { startsAt, clients, cases } = shared.visitSearch;
    const petNames = new Map<string, string>();
    for (const [index, { pet, ...client }] of clients.entries()) {
      const { id: clientId } = await repository.createClient({
        ...client,
        address: { street: '', city: '', state: '', postalCode: '' },
        preferredContactMethod: 'sms',
      });
      const { id: petId } = await repository.createPet({ clientId, ...pet, species: 'dog', mixedBreed: false, sex: 'female' });
      const visit = await repository.bookAppointment({
        clientId,
        petId,
        groomerId: 'staff-maren',
        startsAt: new Date(Date.parse(startsAt) + index * 3_600_000).toISOString(),
        durationMinutes: 30,
        source: 'scheduled',
        services: [{ serviceId: 'service-03' }],
        allowOverlap: true,
      });
      petNames.set(visit.id, pet.name);
    }
    const day = { startsFrom: startsAt, startsBefore: new Date(Date.parse(startsAt) + 86_400_000).toISOString(), pageSize: 200 };
    for (const { name, text, expected } of cases) {
      const { items } = await repository.listAppointments({ ...day, search: text });
      expect(
        items.flatMap(({ id }) => petNames.get(id) ?? []),
        name,
      ).toEqual(expected.demo);
    }
  });
});
