import { describe, expect, it } from 'vitest';
import { demoNow, testRepository } from '../../../test/demoRepository';
import { inTimeZone } from '../../../test/timeZone';
import { buildDemoSeedPayload, generateDemoDataSet } from '../dataSet/generateDemoDataSet';
import type { ImportRequest, ShopSettingsUpdateInput } from '../../records';

describe('demo shop settings', () => {
  const hoursSentence = 'Enter open and close times in HH:MM format with close after open.';
  const weekdaySentence = 'Choose a valid weekday for business hours.';

  it('changes only the given settings, and setup once complete stays complete', async () => {
    const { repository } = testRepository();
    const settings = await repository.updateShopSettings({
      shopName: ' Wag Lab ',
      phone: ' 541-555-0199 ',
      taxRateBasisPoints: 700,
      firstRunComplete: false,
    });
    expect(settings).toMatchObject({
      shopName: 'Wag Lab',
      phone: '541-555-0199',
      taxRateBasisPoints: 700,
      firstRunComplete: true,
      demoMode: true,
      appearance: 'system',
    });
    expect(await repository.getShopSettings()).toEqual(settings);
    expect((await repository.listAuditLog()).items[0]).toMatchObject({
      action: 'settings.updated',
      entityType: 'shop_profile',
      entityId: 'shop',
    });
  });

  it.each([
    [{ shopName: ' ' }, 'Shop name is required.'],
    [{ phone: '555-01' }, 'Enter a phone number with at least 7 digits.'],
    [{ email: 'desk@shop' }, 'Email address is not valid.'],
    [{ appearance: 'sepia' }, 'Appearance is not valid.'],
    [{ backupSchedule: 'weekly' }, 'Backup schedule is not valid.'],
    [{ backupRetention: 0 }, 'Backup retention must be between 1 and 365 days.'],
    [{ backupRetention: 366 }, 'Backup retention must be between 1 and 365 days.'],
    [{ backupRetention: 7.5 }, 'Backup retention must be between 1 and 365 days.'],
    [{ taxRateBasisPoints: 10_001 }, 'Tax rate must be between 0 and 100%.'],
    [{ taxRateBasisPoints: -1 }, 'Tax rate must be between 0 and 100%.'],
    [{ businessHours: { '2': { open: '09:00', close: '09:00', closed: false } } }, hoursSentence],
    [{ businessHours: { '1': { open: '9:00', close: '17:00', closed: false } } }, hoursSentence],
    [{ businessHours: { '1': { open: '08:00', close: '24:00', closed: false } } }, hoursSentence],
    [{ businessHours: { '1': { open: '', close: '17:00', closed: false } } }, hoursSentence],
    [{ businessHours: { '7': { open: '08:00', close: '17:00', closed: false } } }, weekdaySentence],
    [{ businessHours: { '01': { open: '08:00', close: '17:00', closed: false } } }, weekdaySentence],
    // Days are checked from Sunday on: the bad Monday is found before the day past Saturday.
    [
      {
        businessHours: {
          '9': { open: '08:00', close: '17:00', closed: false },
          '1': { open: '18:00', close: '17:00', closed: false },
        },
      },
      hoursSentence,
    ],
  ])('refuses %j and keeps every setting', async (change, sentence) => {
    const { repository } = testRepository();
    const before = await repository.getShopSettings();
    await expect(
      repository.updateShopSettings({ shopName: 'Changed', ...change } as ShopSettingsUpdateInput),
    ).rejects.toMatchObject({ message: sentence });
    expect(await repository.getShopSettings()).toEqual(before);
  });

  it('stores the given days over the others, times trimmed and a closed day without times', async () => {
    const { repository } = testRepository();
    const before = (await repository.getShopSettings()).businessHours;
    const { businessHours } = await repository.updateShopSettings({
      businessHours: {
        '1': { open: ' 07:30 ', close: '16:00 ', closed: false },
        '6': { open: '09:00', close: '09:00', closed: true },
      },
    });
    expect(businessHours).toEqual({
      ...before,
      '1': { open: '07:30', close: '16:00', closed: false },
      '6': { open: '', close: '', closed: true },
    });
  });
});

describe('demo global search and snapshot', () => {
  inTimeZone('America/Chicago');

  it('finds clients, pets and visits with their routes, pets a point ahead of their owners', async () => {
    const { repository } = testRepository();
    const page = await repository.searchGlobal('biscuit', { pageSize: 3 });
    expect(page).toMatchObject({ page: 1, pageSize: 3, totalPages: Math.ceil(page.total / 3) });
    expect(page.items[0]).toEqual({
      id: 'pet-01',
      kind: 'pet',
      title: 'Biscuit',
      subtitle: 'Havanese · Amelia Hartwell',
      route: '/pets/pet-01',
      warningLabels: [],
    });
    expect(page.items[1]).toEqual({
      id: 'client-01',
      kind: 'client',
      title: 'Amelia Hartwell',
      subtitle: '(541) 555-1100',
      route: '/clients/client-01',
    });
    expect(page.items[2]).toMatchObject({
      kind: 'appointment',
      route: expect.stringMatching(/^\/schedule\?appointment=appointment-/),
    });

    const visits = await repository.searchGlobal('ready for pickup');
    expect(visits.items).toEqual([
      {
        id: 'appointment-today-03',
        kind: 'appointment',
        title: 'Tank · 2025-03-12T15:00:00.000Z',
        subtitle: 'ready for pickup · Lucia',
        route: '/schedule?appointment=appointment-today-03',
        warningLabels: ['BITE WARNING'],
      },
    ]);
    expect(await repository.searchGlobal('  ')).toEqual({ items: [], page: 1, pageSize: 50, total: 0, totalPages: 0 });
  });

  it('answers every record in the snapshot', async () => {
    const { repository } = testRepository();
    await repository.archiveClient('client-30');
    const snapshot = await repository.getSnapshot();
    expect(snapshot.clients).toHaveLength(30);
    expect([
      snapshot.staff.length,
      snapshot.services.length,
      snapshot.groomingRecords.length,
      snapshot.recurrences.length,
    ]).toEqual([4, 15, 60, 4]);
    expect(snapshot.auditLog.map((entry) => entry.action)).toEqual(['client.archived']);
  });
});

describe('demo reports', () => {
  inTimeZone('America/Chicago');
  const today = { from: '2025-03-12T05:00:00.000Z', to: '2025-03-13T05:00:00.000Z' };

  it('reports a day of the shop', async () => {
    const { repository } = testRepository();
    await repository.completeCheckout({
      appointmentId: 'appointment-today-03',
      charges: [],
      tipCents: 0,
      payments: [{ method: 'cash', amountCents: 7794 }],
    });
    const report = await repository.getReports(today);
    const sales = (await repository.listTransactions({ completedFrom: today.from, completedBefore: today.to })).items;
    expect(sales).toHaveLength(3);
    expect(report.revenue).toEqual({
      transactionCount: 3,
      subtotalCents: sales.reduce((sum, sale) => sum + sale.subtotalCents, 0),
      discountCents: 0,
      taxCents: sales.reduce((sum, sale) => sum + sale.taxCents, 0),
      tipCents: sales.reduce((sum, sale) => sum + sale.tipCents, 0),
      totalCents: sales.reduce((sum, sale) => sum + sale.totalCents, 0),
      averageTicketCents: Math.round(sales.reduce((sum, sale) => sum + sale.totalCents, 0) / 3),
    });
    expect(report.appointments).toEqual({
      total: 10,
      completed: 3,
      cancelled: 1,
      noShow: 0,
      cancellationRate: 0.1,
      noShowRate: 0,
    });
    expect(report.groomers.map((row) => row.serviceRevenueCents)).toEqual(
      [...report.groomers.map((row) => row.serviceRevenueCents)].sort((a, b) => b - a),
    );
    expect(report.groomers.reduce((sum, row) => sum + row.appointments, 0)).toBe(3);
    expect(report.services[0]).toMatchObject({ serviceId: 'service-01', serviceName: 'Full Groom' });
    expect(report.customers).toMatchObject({
      clientsServed: 3,
      newClients: 0,
      inactiveClients: 0,
      averageVisitsPerClient: 1,
    });
    expect(report.customers.returningClients).toBeLessThanOrEqual(3);
  });

  it('refuses a window that ends before it begins', async () => {
    const { repository } = testRepository();
    await expect(repository.getReports({ from: today.to, to: today.from })).rejects.toMatchObject({
      message: 'Report range must end after it begins.',
    });
    await expect(repository.getReports({ from: 'yesterday', to: today.to })).rejects.toMatchObject({
      message: 'Report start must be a valid date and time.',
    });
  });
});

describe('demo exports and imports', () => {
  const rolledBack =
    'The import was stopped and rolled back because one or more rows failed validation. No records were imported.';
  const request = (entityType: string, rows: Array<Record<string, string>>): ImportRequest => ({
    entityType,
    sourceFileName: 'shop.csv',
    sourceSha256: 'a'.repeat(64),
    columns: [],
    rows: rows.map((values, index) => ({ sourceRow: index + 2, values })),
  });

  it('answers an export without writing a file', async () => {
    const { repository } = testRepository();
    expect(await repository.exportRecords('pets')).toEqual({
      kind: 'pets',
      path: `exports/tolvane-pets-${Date.parse(demoNow)}.csv`,
      rowCount: 0,
    });
    await expect(repository.exportRecords('invoices' as 'pets')).rejects.toMatchObject({
      message: 'Export type is not valid.',
    });
  });

  it('imports clients and services through the ordinary checks', async () => {
    const { repository } = testRepository();
    const clients = await repository.executeImport(
      request('clients', [
        {
          'client.first_name': 'Ada',
          'client.last_name': 'Byrne',
          'client.primary_phone': '541-555-3100',
          'client.city': 'Fernhaven',
        },
        { 'client.first_name': 'Cy', 'client.last_name': 'Dunn', 'client.primary_phone': '541-555-3101' },
      ]),
    );
    expect(clients).toMatchObject({
      committed: true,
      imported: 2,
      rejected: 0,
      ignored: 0,
      warnings: [],
      errors: [],
      message: 'Imported 2 records safely.',
    });
    expect((await repository.searchClients('Byrne')).items[0]).toMatchObject({
      preferredContactMethod: 'phone',
      address: { city: 'Fernhaven' },
    });
    const services = await repository.executeImport(
      request('services', [
        {
          'service.name': 'Paw Spa',
          'service.category': 'Add-ons',
          'service.price': '$1,250.50',
          'service.duration_minutes': 'x',
          'service.taxable': 'No',
        },
      ]),
    );
    expect(services.committed).toBe(true);
    expect(
      (await repository.listServices({ pageSize: 200 })).items.find((service) => service.name === 'Paw Spa'),
    ).toMatchObject({
      defaultPriceCents: 125050,
      defaultDurationMinutes: 60,
      taxable: false,
    });
    expect((await repository.listAuditLog()).items[0]).toMatchObject({
      action: 'import.completed',
      entityType: 'import_run',
      summary: 'Imported 1 record safely.',
    });
  });

  it('refuses a row whose text no screen can show by its number, and keeps the lines of notes', async () => {
    const { repository } = testRepository();
    const control = ' cannot contain control characters or text-direction marks.';
    const rows = [
      { 'client.first_name': 'Ada', 'client.primary_phone': '541-555-3100', 'client.notes': 'Side gate\nRing twice\tthen wait' },
      { 'client.first_name': '\u0007\u001b' },
      { 'client.first_name': 'Bo', 'client.last_name': 'Ada\u0000Lovelace' },
      { 'client.first_name': 'Longname\u202eevil' },
      { 'client.first_name': 'Cy', 'client.street': 'x'.repeat(201) },
      { 'client.first_name': 'Di', 'client.notes': 'Gate\u0007' },
    ];
    const checked = await repository.executeImport({ ...request('clients', rows), dryRun: true });
    expect(checked.errors.map(({ sourceRow, message }) => `${sourceRow}: ${message}`)).toEqual([
      `3: First name${control} The first is at the start.`,
      `4: Last name${control} The first is right after “Ada”.`,
      `5: First name${control} The first is right after “Longname”.`,
      '6: Street must be 200 characters or fewer.',
      `7: Notes${control} The first is right after “Gate”.`,
    ]);
  });

  it('checks every row in a dry run, keeps nothing, and names the last import of the file', async () => {
    const { repository } = testRepository();
    expect(await repository.getLastImport()).toBeNull();
    const rows = [
      { 'client.first_name': 'Ada', 'client.primary_phone': '541-555-3100', 'client.external_id': 'C-1' },
      { 'client.first_name': ' ' },
      { 'client.first_name': 'Cy', 'client.primary_phone': '541-555-3101', 'client.external_id': 'C-1' },
      { 'client.first_name': 'Di', 'client.primary_phone': '541-555-3104' },
    ];
    const checked = await repository.executeImport({ ...request('clients', rows), dryRun: true });
    expect(checked).toEqual({
      committed: false,
      dryRun: true,
      runPublicId: null,
      imported: 2,
      rejected: 2,
      ignored: 0,
      warnings: [],
      errors: [
        {
          sourceRow: 3,
          severity: 'error',
          code: 'row_failed',
          message: 'Client first name, last name, or preferred name is required.',
        },
        {
          sourceRow: 4,
          severity: 'error',
          code: 'row_failed',
          message: 'Customer ID “C-1” already belongs to Ada; each client needs an ID of their own.',
        },
      ],
      heldRecords: [],
      message: '2 records would be imported and 2 records would be refused.',
      previousImport: null,
    });
    expect((await repository.searchClients('Ada')).items).toEqual([]);
    expect(await repository.getLastImport()).toBeNull();

    await repository.executeImport(request('clients', [rows[0]!]));
    const again = await repository.executeImport({ ...request('clients', [rows[3]!]), dryRun: true });
    expect(again.previousImport).toEqual({ completedAt: demoNow, importedRowCount: 1, sourceFilename: 'shop.csv' });
    expect(await repository.getLastImport()).toEqual({
      importType: 'clients',
      sourceFilename: 'shop.csv',
      importedRowCount: 1,
      completedAt: demoNow,
      status: 'completed',
      backupCreatedAt: null,
    });
    expect(await repository.dismissUnstartedImport()).toBeNull();
    expect((await repository.getLastImport())?.status).toBe('completed');
  });

  it('imports a client known only by a preferred name, with the e-mail and notes of the row', async () => {
    const { repository } = testRepository();
    await repository.executeImport(
      request('clients', [
        {
          'client.first_name': '',
          'client.last_name': ' ',
          'client.preferred_name': 'Skye',
          'client.primary_phone': '541-555-3102',
          'client.email': 'skye@example.com',
          'client.notes': 'Prefers mornings',
        },
      ]),
    );
    expect((await repository.searchClients('Skye')).items[0]).toMatchObject({
      firstName: '',
      lastName: '',
      preferredName: 'Skye',
      email: 'skye@example.com',
      internalNotes: 'Prefers mornings',
    });
    await expect(
      repository.executeImport(request('clients', [{ 'client.first_name': ' ', 'client.primary_phone': '541-555-3103' }])),
    ).rejects.toMatchObject({ message: expect.stringContaining('Client first name, last name, or preferred name is required.') });
  });

  it('gives an imported client the phone list a new client gets, kept through the next phone edit', async () => {
    const { repository } = testRepository();
    const numbers = { primaryPhone: '1 (541) 555-3100', alternatePhone: '541.555.3101' };
    await repository.executeImport(
      request('clients', [
        {
          'client.first_name': 'Ada',
          'client.last_name': 'Byrne',
          'client.primary_phone': numbers.primaryPhone,
          'client.alternate_phone': numbers.alternatePhone,
        },
      ]),
    );
    const created = await repository.createClient({
      firstName: 'Cy',
      lastName: 'Dunn',
      ...numbers,
      address: { street: '', city: '', state: '', postalCode: '' },
      preferredContactMethod: 'phone',
    });
    const imported = (await repository.searchClients('Byrne')).items[0]!;
    // Everything but the entry's identity and times.
    const listed = async (clientId: string) =>
      (await repository.listClientPhones(clientId)).map(
        ({ id: _id, clientId: _client, createdAt: _created, updatedAt: _updated, ...phone }) => phone,
      );
    expect(await listed(imported.id)).toEqual(await listed(created.id));
    expect(await listed(imported.id)).toMatchObject([
      { label: 'Mobile', normalized: '5415553100', isPrimary: true, pickupNotifications: true },
      { label: 'Alternate', normalized: '5415553101', isPrimary: false, pickupNotifications: false },
    ]);

    await repository.saveClientPhone({ clientId: imported.id, label: 'Work', number: '541-555-3102' });
    expect((await listed(imported.id)).map((phone) => phone.normalized)).toEqual([
      '5415553100',
      '5415553101',
      '5415553102',
    ]);
    expect(await repository.getClient(imported.id)).toMatchObject(numbers);
  });

  it('keeps none of the rows when one fails', async () => {
    const { repository } = testRepository();
    const before = (await repository.searchPets('', { pageSize: 200 })).total;
    await expect(
      repository.executeImport(
        request('pets', [
          { 'pet.name': 'Oak', 'pet.breed': 'Beagle', 'owner.phone': '(541) 555-1100' },
          { 'pet.name': 'Elm', 'pet.breed': 'Pug', 'owner.email': 'BEN.OKONKWO@example.com' },
          { 'pet.name': 'Ash', 'pet.breed': 'Corgi', 'owner.phone': '541-555-9999' },
        ]),
      ),
    ).rejects.toMatchObject({
      name: 'RepositoryError',
      message:
        `${rolledBack} Row 4: ` + "No existing client matches this pet's owner phone or email. Import clients first.",
    });
    expect((await repository.searchPets('', { pageSize: 200 })).total).toBe(before);
    expect((await repository.listAuditLog()).total).toBe(0);
  });

  it.each([
    [
      'services',
      [{ 'service.name': 'full groom', 'service.category': 'Grooming' }],
      'A service named “full groom” already exists.',
    ],
    [
      'appointments',
      [{ 'appointment.date': '2025-04-01' }],
      'This browser build cannot write appointments from imports. Use the desktop application for live migrations.',
    ],
    ['staff', [{ 'staff.last_name': 'Nobody' }], 'Staff first name is required.'],
  ])('rejects a %s import with the row and its sentence', async (entityType, rows, reason) => {
    const { repository } = testRepository();
    await expect(repository.executeImport(request(entityType, rows))).rejects.toMatchObject({
      message: `${rolledBack} Row 2: ${reason}`,
    });
  });

  it('refuses an empty import or an unknown type outright', async () => {
    const { repository } = testRepository();
    await expect(repository.executeImport(request('clients', []))).rejects.toMatchObject({
      message: 'There are no rows to import.',
    });
    await expect(repository.executeImport(request('invoices', [{}]))).rejects.toMatchObject({
      message: 'Import type is not valid.',
    });
  });
});

describe('demo data', () => {
  inTimeZone('America/Chicago');
  const shop = generateDemoDataSet(new Date(demoNow)).settings;
  // Generated inside each test, in the shop's time zone.
  const nextWeek = () => generateDemoDataSet(new Date('2025-03-19T15:30:00.000Z'));

  it('reloads the demo shop in demo mode, with the settings of the shop', async () => {
    const { repository } = testRepository();
    await repository.archiveClient('client-01');
    const settings = await repository.seedDemoShop(
      buildDemoSeedPayload({ ...shop, shopName: 'Wag Lab', taxRateBasisPoints: 700 }, nextWeek()),
    );
    expect(settings).toMatchObject({
      shopName: 'Wag Lab',
      taxRateBasisPoints: 700,
      demoMode: true,
      loginEnabled: false,
      firstRunComplete: true,
    });
    expect((await repository.getClient('client-01'))!.accountStatus).toBe('active');
    expect((await repository.getAppointment('appointment-today-01'))!.startsAt).toBe('2025-03-19T13:00:00.000Z');
    expect((await repository.listAuditLog()).items.map((entry) => entry.action)).toEqual(['demo.seeded']);
    expect(await repository.listClientPhones('client-01')).toHaveLength(2);
  });

  it('refuses to replace a shop that is not in demo mode, and fills an empty one beside its staff and services', async () => {
    const { repository } = testRepository({
      settings: { ...shop, demoMode: false },
      clients: nextWeek().clients.slice(0, 1),
    });
    await expect(repository.seedDemoShop(buildDemoSeedPayload(shop, nextWeek()))).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'Demo data can only be loaded into a fresh or Demo Mode database.',
    });
    await expect(repository.resetDemoData()).rejects.toMatchObject({
      name: 'RepositoryError',
      message: 'Reset Demo Data only applies to Demo Mode.',
    });

    const fresh = testRepository({
      settings: { ...shop, demoMode: false },
      staff: [{ ...nextWeek().staff[0]!, id: 'staff-own' }],
    }).repository;
    await fresh.seedDemoShop(buildDemoSeedPayload(shop, nextWeek()));
    expect((await fresh.listStaff()).map((member) => member.id)).toContain('staff-own');
    expect(await fresh.listStaff()).toHaveLength(5);
  });

  it("clears the shop's records on reset and stays in demo mode", async () => {
    const { repository } = testRepository();
    await repository.saveMessageTemplate({ messageType: 'custom', channel: 'sms', name: 'Hi', bodyTemplate: 'Hi' });
    await repository.createScheduleBlock({
      blockType: 'break',
      title: 'Lunch',
      startsAt: demoNow,
      endsAt: '2025-03-12T16:30:00.000Z',
    });
    expect(await repository.resetDemoData()).toBeNull();
    const snapshot = await repository.getSnapshot();
    expect(
      [
        snapshot.clients,
        snapshot.pets,
        snapshot.staff,
        snapshot.services,
        snapshot.appointments,
        snapshot.transactions,
      ].map((list) => list.length),
    ).toEqual([0, 0, 0, 0, 0, 0]);
    expect(snapshot.auditLog.map((entry) => entry.action)).toEqual(['demo.reset']);
    expect(snapshot.settings.demoMode).toBe(true);
    expect(await repository.listScheduleBlocks('2025-03-01T00:00:00.000Z', '2025-04-01T00:00:00.000Z')).toEqual([]);
    expect(await repository.listMessageTemplates()).toHaveLength(1);
  });
});
