import { describe, expect, it } from 'vitest';
import { demoSeed, testRepository } from '../../../test/demoRepository';
import { inTimeZone } from '../../../test/timeZone';
import type { CheckInInput, CheckoutChargeInput, CheckoutPaymentInput } from '../../records';

// appointment-today-05 is Ziggy's confirmed Full Groom with Jonah at 17:00 UTC; appointment-today-03
// is Tank's Full Groom (7,200 cents, taxable), ready for pickup. The shop's tax rate is 825 basis points.

describe('a demo visit from check-in to checkout', () => {
  inTimeZone('America/Chicago');

  it('checks in, grooms, marks ready and checks out', async () => {
    const { repository, clock } = testRepository();
    clock.now = new Date('2025-03-12T16:55:00.000Z');
    const checkedIn = await repository.checkInAppointment('appointment-today-05', {
      requestedChanges: ' Shorter on the legs ',
      coatCondition: 'Dry',
      matting: '',
      expectedPickupAt: '2025-03-12T19:30:00.000Z',
      contactUpdates: { email: 'kira.v@example.com' },
      beforePhotoIds: ['attachment-1'],
    });
    expect(checkedIn.appointment).toMatchObject({
      status: 'checked_in',
      requestedChanges: 'Shorter on the legs',
      checkInCoatCondition: 'Dry',
      checkedInAt: '2025-03-12T16:55:00.000Z',
      expectedPickupAt: '2025-03-12T19:30:00.000Z',
    });
    expect(checkedIn.appointment.checkInMatting).toBe('none');
    expect(checkedIn.pet.name).toBe('Ziggy');
    expect(checkedIn.previousGroom?.appointmentId).toMatch(/^appointment-history-/);
    expect((await repository.getClient('client-08'))!.email).toBe('kira.v@example.com');
    expect(await repository.getGroomingDraft('appointment-today-05')).toMatchObject({
      groomerId: 'staff-jonah',
      coatCondition: 'Dry',
      ownerRequest: 'Shorter on the legs',
      haircutStyle: 'Breed-appropriate pet trim',
      beforePhotoIds: ['attachment-1'],
      afterPhotoIds: [],
    });

    clock.now = new Date('2025-03-12T17:05:00.000Z');
    expect(await repository.startGroom('appointment-today-05')).toMatchObject({
      status: 'in_progress',
      groomStartedAt: '2025-03-12T17:05:00.000Z',
    });
    await repository.saveGroomingDraft('appointment-today-05', {
      blade: ' #4F ',
      products: '  ',
      afterPhotoIds: ['attachment-2'],
    });
    await expect(repository.markReadyForPickup('appointment-today-05')).rejects.toMatchObject({
      message: 'Complete the grooming record before marking the pet ready for pickup.',
    });
    clock.now = new Date('2025-03-12T18:50:00.000Z');
    const record = await repository.completeGroom('appointment-today-05', { groomingNotes: 'All good.' });
    expect(record).toMatchObject({
      petId: 'pet-11',
      performedAt: '2025-03-12T18:50:00.000Z',
      serviceSummary: 'Full Groom, Nail Trim',
      priceCents: 9000,
      blade: '#4F',
      groomingNotes: 'All good.',
      beforePhotoIds: ['attachment-1'],
      afterPhotoIds: ['attachment-2'],
    });
    expect(record).not.toHaveProperty('products');
    expect(await repository.getAppointment('appointment-today-05')).toMatchObject({
      status: 'in_progress',
      groomCompletedAt: '2025-03-12T18:50:00.000Z',
    });
    await expect(repository.saveGroomingDraft('appointment-today-05', { blade: '#5' })).rejects.toMatchObject({
      message: 'The completed grooming record can no longer be edited as a draft.',
    });
    expect(await repository.getLastGroomingRecord('pet-11')).toEqual(record);
    expect((await repository.markReadyForPickup('appointment-today-05')).status).toBe('ready_for_pickup');
    await expect(repository.markReadyForPickup('appointment-today-05')).rejects.toMatchObject({
      message: 'Start and complete the groom before marking the pet ready.',
    });

    const before = (await repository.getClient('client-08'))!;
    const sale = await repository.completeCheckout({
      appointmentId: 'appointment-today-05',
      charges: [{ kind: 'coupon', description: 'Spring coupon', amountCents: 1000, taxable: true }],
      tipCents: 1500,
      payments: [
        { method: 'credit_card', amountCents: 9000, reference: 'Terminal receipt 88213' },
        { method: 'cash', amountCents: 1160 },
      ],
    });
    expect(sale).toMatchObject({
      status: 'completed',
      subtotalCents: 9000,
      discountCents: 1000,
      taxCents: 660,
      tipCents: 1500,
      totalCents: 10160,
    });
    expect(sale.items.map((item) => [item.kind, item.description, item.totalCents])).toEqual([
      ['service', 'Full Groom', 7200],
      ['service', 'Nail Trim', 1800],
      ['coupon', 'Spring coupon', -1000],
      ['tax', 'Tax', 660],
    ]);
    expect(await repository.getAppointment('appointment-today-05')).toMatchObject({
      status: 'completed',
      completedAt: '2025-03-12T18:50:00.000Z',
    });
    expect(await repository.getClient('client-08')).toMatchObject({
      lastVisitAt: '2025-03-12T18:50:00.000Z',
      totalVisits: before.totalVisits + 1,
      lifetimeSpendCents: before.lifetimeSpendCents + 10160,
    });
    expect(await repository.getTransactionForAppointment('appointment-today-05')).toEqual(sale);
    expect((await repository.listTransactions({ clientId: 'client-08', pageSize: 1 })).items).toEqual([sale]);
    expect((await repository.listAuditLog({ pageSize: 7 })).items.map((entry) => entry.action)).toEqual([
      'checkout.completed',
      'appointment.ready_for_pickup',
      'groom.completed',
      'groom.started',
      'appointment.checked_in',
    ]);
  });

  it('keeps a pet in the shop, and its owner, out of the archive until their visits are checked out', async () => {
    const { repository } = testRepository();
    const { clientId, petId, status } = (await repository.getAppointment('appointment-today-03'))!;
    expect(status).toBe('ready_for_pickup');
    const petRefusal = 'This pet has a visit under way. Archive the pet once that visit ends.';
    const clientRefusal = 'This client has a visit under way. Archive the client once that visit ends.';
    await expect(repository.archivePet(petId)).rejects.toMatchObject({ message: petRefusal });
    await expect(repository.archiveClient(clientId)).rejects.toMatchObject({ message: clientRefusal });
    const owner = (await repository.getClient(clientId))!;
    await expect(repository.updateClient(clientId, { ...owner, accountStatus: 'archived' })).rejects.toMatchObject({
      message: clientRefusal,
    });
    expect((await repository.getPet(petId))!.status).toBe('active');
    expect((await repository.getClient(clientId))!.accountStatus).toBe('active');
    expect((await repository.listAuditLog()).total).toBe(0);

    const { totalCents } = await repository.completeCheckout({
      appointmentId: 'appointment-today-03',
      charges: [],
      tipCents: 0,
      payments: [{ method: 'cash', amountCents: 7794 }],
    });
    expect(totalCents).toBe(7794);
    expect((await repository.archivePet(petId)).status).toBe('archived');
    // Luna, of the same household, is still checked in (appointment-today-04).
    await expect(repository.archiveClient(clientId)).rejects.toMatchObject({ message: clientRefusal });
  });

  it.each([
    ['appointment-today-02', {}, 'Only an expected or arrived appointment can be checked in.'],
    [
      'appointment-today-06',
      { expectedPickupAt: '2025-03-12T15:30:00.000Z' },
      'Expected pickup time must be after check-in.',
    ],
    ['appointment-today-06', { contactUpdates: { email: 'no-at-sign' } }, 'Email address is not valid.'],
    ['appointment-gone', {}, 'Appointment was not found.'],
  ])('refuses to check in %s with %j', async (appointmentId, input, message) => {
    const { repository } = testRepository();
    await expect(repository.checkInAppointment(appointmentId, input)).rejects.toMatchObject({ name: 'RepositoryError', message });
    expect((await repository.listAuditLog()).total).toBe(0);
  });

  it('takes contact changes beside a phone stored under an older rule, and checks a phone that changes', async () => {
    const { repository } = testRepository(
      demoSeed((seed) => {
        const client = seed.clients.find((each) => each.id === 'client-08')!;
        client.primaryPhone = '555-12';
        client.alternatePhone = '12-34';
      }),
    );
    const checkIn = (contactUpdates: NonNullable<CheckInInput['contactUpdates']>) =>
      repository.checkInAppointment('appointment-today-05', { contactUpdates });
    await expect(checkIn({ primaryPhone: '555-13' })).rejects.toMatchObject({
      message: 'Enter a phone number with at least 7 digits.',
    });
    await expect(checkIn({ alternatePhone: '12-35' })).rejects.toMatchObject({
      message: 'Enter a phone number with at least 7 digits.',
    });
    // The page sends back the numbers it shows beside the one the owner corrected.
    await checkIn({ primaryPhone: '555-12', alternatePhone: '12-34', email: 'kira.v@example.com' });
    expect(await repository.getClient('client-08')).toMatchObject({
      primaryPhone: '555-12',
      alternatePhone: '12-34',
      email: 'kira.v@example.com',
    });
  });

  it('keeps a before photo the desk stored and took off its list away from the grooming draft', async () => {
    const { repository } = testRepository();
    const ingest = () =>
      repository.ingestAttachment({
        entityType: 'appointment',
        entityId: 'appointment-today-05',
        category: 'before_photo',
        sourcePath: '/photos/ziggy.png',
      });
    const kept = await ingest();
    await ingest();
    await repository.checkInAppointment('appointment-today-05', { beforePhotoIds: [kept.id] });
    expect((await repository.getGroomingDraft('appointment-today-05'))?.beforePhotoIds).toEqual([kept.id]);
  });

  it("guards the grooming steps by the visit's status", async () => {
    const { repository } = testRepository();
    await expect(repository.completeGroom('appointment-today-04')).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'A groom must be in progress before it can be completed.',
    });
    await expect(repository.saveGroomingDraft('appointment-today-06', {})).rejects.toMatchObject({
      message: 'Grooming details can only be edited after check-in and before completion.',
    });
    await expect(repository.useLastGroom('appointment-today-01')).rejects.toMatchObject({
      message: 'Last groom details cannot be applied to a closed appointment.',
    });
    await expect(repository.startGroom('appointment-today-06')).rejects.toMatchObject({
      message: 'Appointment cannot move from scheduled to in_progress.',
    });
  });

  it('takes the four matting words in any letter case and refuses any other', async () => {
    const checkIn = (matting: string) => {
      const { repository } = testRepository();
      return repository.checkInAppointment('appointment-today-05', { matting });
    };
    expect((await checkIn(' Moderate ')).appointment.checkInMatting).toBe('moderate');
    await expect(checkIn('behind the ears')).rejects.toMatchObject({
      message: 'Choose none, light, moderate, or severe for matting.',
    });
  });

  it("gives a pet's first groom the grooming profile, keeping the products and behaviour noted so far", async () => {
    const { repository, clock } = testRepository();
    const pet = await repository.createPet({
      clientId: 'client-30',
      name: 'Fig',
      species: 'cat',
      breed: 'Tabby',
      mixedBreed: false,
      sex: 'female',
      haircutStyle: 'Lion cut',
      bladeInformation: '#10',
      shampooPreference: 'Oatmeal',
      coatCondition: 'Matted belly',
      specialInstructions: 'Leave the tail',
      groomingPreferences: 'Short sessions',
      internalNotes: 'Hisses at dryers',
    });
    const { id } = await repository.bookAppointment({
      clientId: 'client-30',
      petId: pet.id,
      startsAt: '2025-03-12T23:00:00Z',
      source: 'scheduled',
      services: [{ serviceId: 'service-02' }],
    });
    clock.now = new Date('2025-03-12T23:00:00.000Z');
    await repository.checkInAppointment(id, { behavior: 'Nervous', requestedChanges: 'Shorter face' });
    await repository.saveGroomingDraft(id, { products: 'Detangler', beforePhotoIds: ['attachment-1'] });
    expect(await repository.useLastGroom(id)).toEqual({
      appointmentId: id,
      petId: pet.id,
      haircutStyle: 'Lion cut',
      blade: '#10',
      products: 'Detangler',
      shampoo: 'Oatmeal',
      coatCondition: 'Matted belly',
      behavior: 'Nervous',
      ownerRequest: 'Leave the tail',
      groomingNotes: 'Short sessions',
      internalNotes: 'Hisses at dryers',
      beforePhotoIds: ['attachment-1'],
      afterPhotoIds: [],
    });
  });

  it("copies the last groom's notes into the draft and keeps its photos", async () => {
    const { repository } = testRepository();
    await repository.saveGroomingDraft('appointment-today-04', { afterPhotoIds: ['attachment-9'] });
    const draft = await repository.useLastGroom('appointment-today-04');
    const last = (await repository.listGroomingRecords('pet-10', { pageSize: 1 })).items[0]!;
    expect(draft).toMatchObject({
      haircutStyle: last.haircutStyle,
      blade: last.blade,
      behavior: last.behavior,
      afterPhotoIds: ['attachment-9'],
    });
    expect(await repository.getLastGroomingRecord('pet-10')).toEqual(last);
  });
});

describe('demo checkout', () => {
  const checkout = (charges: CheckoutChargeInput[], payment?: number, tipCents = 0, reference?: string) => {
    const { repository } = testRepository();
    const payments: CheckoutPaymentInput[] =
      payment === undefined ? [] : [{ method: 'cash', amountCents: payment, ...(reference ? { reference } : {}) }];
    return repository.completeCheckout({ appointmentId: 'appointment-today-03', charges, tipCents, payments });
  };
  const charge = (kind: CheckoutChargeInput['kind'], amountCents: number, taxable = true): CheckoutChargeInput => ({
    kind,
    description: kind,
    amountCents,
    taxable,
  });

  it.each([
    ['nothing added', [], 0, { subtotalCents: 7200, discountCents: 0, taxCents: 594, totalCents: 7794 }],
    [
      'a taxable discount',
      [charge('discount', 1000)],
      0,
      { subtotalCents: 7200, discountCents: 1000, taxCents: 512, totalCents: 6712 },
    ],
    [
      'a discount sent untaxed',
      [charge('discount', 1000, false)],
      0,
      { discountCents: 1000, taxCents: 594, totalCents: 6794 },
    ],
    [
      'a negative adjustment',
      [charge('adjustment', -500)],
      0,
      { subtotalCents: 7200, discountCents: 500, taxCents: 553, totalCents: 7253 },
    ],
    [
      'an untaxed charge and a tip',
      [charge('misc', 1500, false)],
      1000,
      { subtotalCents: 8700, taxCents: 594, tipCents: 1000, totalCents: 10294 },
    ],
  ])('totals %s', async (_case, charges, tipCents, totals) => {
    const total = (totals as { totalCents: number }).totalCents;
    expect(await checkout(charges, total, tipCents)).toMatchObject(totals);
  });

  it.each([
    [[], undefined, 'At least one payment is required.'],
    [[], 7000, 'Payments must exactly equal the checkout total.'],
    [[charge('discount', 7201)], 1, 'Discounts and negative adjustments cannot exceed the subtotal.'],
    [[charge('adjustment', 0)], 7794, 'An adjustment must be a non-zero whole number of cents.'],
    [
      [charge('coupon', -5)],
      7794,
      'Discount amount must be a whole number between 1 and 9007199254740991.',
    ],
    [
      [{ kind: 'misc', description: ' ', amountCents: 5, taxable: true } as CheckoutChargeInput],
      7794,
      'Charge description is required.',
    ],
  ])('refuses charges %j paid %j', async (charges, payment, message) => {
    await expect(checkout(charges, payment)).rejects.toMatchObject({ name: 'RepositoryError', message });
  });

  it('completes a visit with nothing due without a payment, under a receipt number of its completion time', async () => {
    const sale = await checkout([charge('discount', 7200)]);
    expect(sale).toMatchObject({ totalCents: 0, taxCents: 0, payments: [], status: 'completed' });
    expect(sale.receiptNumber).toMatch(new RegExp(`^TV-${Date.parse(sale.completedAt!)}-\\d{6}$`));
  });

  it.each([
    ['4111 1111 1111 1111', 'refused'],
    ['4111-1111-1111-1111', 'refused'],
    ['Card 4111111111111', 'refused'],
    ['4111.1111.1111', 'refused'],
    ['Ref 12345678901', 'accepted'],
    ['Ref 123456A789012', 'accepted'],
    ['last 4 1111', 'accepted'],
    ['cvv 123', 'refused'],
    ['CVC on file', 'refused'],
    ['Magnetic Stripe', 'refused'],
    ['TRACK 2 data', 'refused'],
    ['trackside pickup', 'accepted'],
    ['x'.repeat(160), 'accepted'],
    ['x'.repeat(161), 'too long'],
  ])('takes the payment reference %j as %s', async (reference, outcome) => {
    const result = checkout([], 7794, 0, reference).then(
      () => 'accepted',
      (failure: Error) =>
        failure.message === 'Payment reference is too long.'
          ? 'too long'
          : failure.message ===
              'Payment references cannot contain card numbers, security codes, or magnetic-stripe data.'
            ? 'refused'
            : failure.message,
    );
    expect(await result).toBe(outcome);
  });

  it('refuses a visit that is not ready, and a second checkout while the first stands', async () => {
    const { repository } = testRepository();
    await expect(
      repository.completeCheckout({ appointmentId: 'appointment-today-04', charges: [], tipCents: 0, payments: [] }),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'The pet must be ready for pickup before checkout.',
    });
    const withSale = (status: 'draft' | 'voided') =>
      testRepository(
        demoSeed((seed) =>
          seed.transactions.push({
            id: 'transaction-open',
            appointmentId: 'appointment-today-03',
            clientId: 'client-07',
            petId: 'pet-09',
            status,
            subtotalCents: 0,
            discountCents: 0,
            taxCents: 0,
            tipCents: 0,
            totalCents: 0,
            items: [],
            payments: [],
            createdAt: '2025-03-12T15:00:00.000Z',
            updatedAt: '2025-03-12T15:00:00.000Z',
          }),
        ),
      ).repository.completeCheckout({
        appointmentId: 'appointment-today-03',
        charges: [],
        tipCents: 0,
        payments: [{ method: 'cash', amountCents: 7794 }],
      });
    await expect(withSale('draft')).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'This appointment has already been checked out.',
    });
    await expect(withSale('voided')).resolves.toMatchObject({ totalCents: 7794 });
  });
});
