// The booking panel against the real back end: a household found by its phone
// digits and its e-mail, a visit booked through the panel with one price
// changed and its reason, and a repeat refused by a later visit and saved again
// without booking the first visit twice; what the panel sent is read back from
// the shop database through the bridge.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { addService, blankAddress, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

// Wednesday 12 March 2025, 2:30 PM in the shop's time zone.
const fixedNow = new Date('2025-03-12T20:30:00.000Z');
const nineAm = '2025-03-12T14:00:00.000Z';

describe('the booking panel against the native test host', { timeout: 180_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  const shop = {};

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    const service = (name, minutes, cents) => addService(host, { name, category: 'Grooming', minutes, cents });
    shop.fullGroom = await service('Full Groom', 120, 7200);
    shop.nailTrim = await service('Nail Trim', 15, 1800);
    const groomer = (firstName, lastName) =>
      callRepository(host, 'createStaff', [{ firstName, lastName, role: 'groomer', canTakeAppointments: true }]);
    // Lanes follow the staff order, so " New appointment" proposes Jonah.
    shop.firstLane = await groomer('Jonah', 'Price');
    shop.groomer = await groomer('Maren', 'Holt');
    const client = await callRepository(host, 'createClient', [
      { firstName: 'Jasper', lastName: 'Quinlan', primaryPhone: '555-201-3344', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    const pet = (name, breed, preferredGroomerId) =>
      callRepository(host, 'createPet', [
        { clientId: client.id, name, species: 'dog', breed, mixedBreed: false, sex: 'female', preferredGroomerId },
      ]);
    shop.pet = await pet('Honey', 'Goldendoodle', shop.groomer.id);
    shop.repeatingPet = await pet('Pip', 'Beagle', null);
    // Jonah is taken two weeks on at 9:00, where Pip's repeat would land.
    const otherPet = await pet('Olive', 'Poodle', null);
    shop.takenSlot = await callRepository(host, 'bookAppointment', [
      {
        clientId: client.id,
        petId: otherPet.id,
        groomerId: shop.firstLane.id,
        startsAt: '2025-03-26T14:00:00.000Z',
        durationMinutes: 60,
        source: 'scheduled',
        services: [{ serviceId: shop.nailTrim.id }],
      },
    ]);
    // A second household the desk knows by its phone and e-mail.
    const ada = await callRepository(host, 'createClient', [
      {
        firstName: 'Ada',
        lastName: 'Moss',
        primaryPhone: '(555) 020-5678',
        email: 'ada@example.com',
        address: blankAddress,
        preferredContactMethod: 'sms',
      },
    ]);
    await callRepository(host, 'createPet', [
      { clientId: ada.id, name: 'Biscuit', species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'male' },
    ]);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { now: fixedNow }));
    await page.goto(`${host.url}#/schedule`);
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('finds a household by a run of its phone digits and by its e-mail', async () => {
    await page.getByRole('button', { name: 'New appointment' }).click();
    const panel = page.getByRole('dialog', { name: 'New appointment' });
    const search = panel.getByRole('searchbox', { name: 'Search for a client or pet' });
    const matches = panel.getByRole('list', { name: 'Matching pets' }).getByRole('listitem');
    for (const text of ['555-020', '5550205678', 'ada@example.com', 'ADA@']) {
      // Every pet is listed for the empty text: a miss in between shows each list is the new answer.
      await search.fill('zzzz');
      await panel.getByText('No matching pets. Check spelling or add a new household.').waitFor();
      await search.fill(text);
      await panel.getByRole('button', { name: /^Biscuit Poodle / }).waitFor();
      assert.equal(await matches.count(), 1, text);
    }
    await panel.getByRole('button', { name: 'Close booking' }).click();
    await panel.waitFor({ state: 'detached' });
    assert.deepEqual(problems, []);
  });

  it('stores the visit with the changed price and its reason, and the unchanged line at its default', async () => {
    await page.getByRole('button', { name: 'New appointment' }).click();
    const panel = page.getByRole('dialog', { name: 'New appointment' });
    // Proposed from 2:30 PM on, where the visit fits; moved to 9:00 that day by hand, a time the desk chose.
    await panel.getByRole('textbox', { name: 'Start date' }).fill('03/12/2025');
    await panel.getByRole('textbox', { name: 'Start time' }).fill('9:00 AM');
    await panel.getByText('Wednesday, March 12 · 9:00 AM').waitFor();
    await panel.getByRole('searchbox', { name: 'Search for a client or pet' }).fill('hon');
    await panel.getByRole('button', { name: /^Honey Goldendoodle / }).click();
    await panel.getByText('No completed grooming record yet.').waitFor();
    await panel.getByRole('checkbox', { name: /^Full Groom/ }).check();
    await panel.getByRole('checkbox', { name: /^Nail Trim/ }).check();

    await panel.getByLabel('Price for Full Groom').fill('$80');
    await panel.getByRole('group', { name: 'Nail Trim' }).getByLabel('Price for Nail Trim').fill('18.00');
    await panel.getByRole('button', { name: 'Save appointment' }).click();
    await panel.getByRole('alert').getByText('Add a price adjustment reason for Full Groom.').waitFor();
    assert.equal((await callRepository(host, 'listAppointments', [{ petId: shop.pet.id }])).total, 0);

    await panel.getByRole('group', { name: 'Full Groom' }).getByLabel('Adjustment reason').fill('  Matted coat ');
    await panel.getByLabel('Appointment notes').fill('Side gate');
    await panel.getByRole('button', { name: 'Save appointment' }).click();
    await panel.waitFor({ state: 'detached' });
    await page.getByRole('status').getByText('Appointment booked.', { exact: true }).waitFor();
    await page
      .getByRole('region', { name: shop.groomer.displayName })
      .getByRole('button', { name: '9:00 AM Honey, Jasper, Scheduled' })
      .waitFor();

    const { items, total } = await callRepository(host, 'listAppointments', [{ petId: shop.pet.id }]);
    assert.equal(total, 1);
    const [visit] = items;
    const instant = (text) => new Date(text).toISOString();
    assert.deepEqual(
      [instant(visit.startsAt), instant(visit.endsAt), visit.groomerId, visit.status, visit.source, visit.notes],
      [nineAm, '2025-03-12T16:00:00.000Z', shop.groomer.id, 'scheduled', 'scheduled', 'Side gate'],
    );
    const lines = visit.services.map((line) => [line.serviceId, line.originalPriceCents, line.adjustedPriceCents, line.adjustmentReason ?? null]);
    assert.deepEqual(lines, [
      [shop.fullGroom.id, 7200, 8000, 'Matted coat'],
      [shop.nailTrim.id, 1800, 1800, null],
    ]);
    const audit = await callRepository(host, 'listAuditLog', [{ pageSize: 200 }]);
    assert.equal(audit.items.filter((entry) => entry.entityId === visit.id && entry.action === 'appointment.created').length, 1);
    assert.deepEqual(problems, []);
  });

  it('after a repeat refused by a later visit, saves the repeat again without booking the first visit twice', async () => {
    await page.getByRole('button', { name: 'New appointment' }).click();
    const panel = page.getByRole('dialog', { name: 'New appointment' });
    await panel.getByRole('textbox', { name: 'Start date' }).fill('03/12/2025');
    await panel.getByRole('textbox', { name: 'Start time' }).fill('9:00 AM');
    await panel.getByRole('searchbox', { name: 'Search for a client or pet' }).fill('pip');
    await panel.getByRole('button', { name: /^Pip Beagle / }).click();
    assert.equal(await panel.getByLabel('Groomer').inputValue(), shop.firstLane.id);
    await panel.getByRole('checkbox', { name: /^Nail Trim/ }).check();
    await panel.getByLabel('Duration').selectOption({ label: '60 minutes' });
    await panel.getByRole('combobox', { name: 'Repeat interval' }).selectOption({ label: 'Every 2 weeks' });
    await panel.getByLabel('Future appointments').fill('2');
    await panel.getByRole('button', { name: 'Save appointment' }).click();
    await panel
      .getByRole('alert')
      .getByText('That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow overlap.')
      .waitFor();
    await panel.getByText(/^The appointment is booked\./).waitFor();
    // The visit stands, and the book behind the panel already shows it.
    await page
      .getByRole('region', { name: shop.firstLane.displayName })
      .getByRole('button', { name: '9:00 AM Pip, Jasper, Scheduled' })
      .waitFor();

    await panel.getByRole('checkbox', { name: 'Allow intentional overlap' }).check();
    await panel.getByRole('button', { name: 'Save appointment' }).click();
    await panel.waitFor({ state: 'detached' });
    await page.getByRole('status').getByText('Appointment booked.', { exact: true }).waitFor();

    const { items } = await callRepository(host, 'listAppointments', [{ petId: shop.repeatingPet.id }]);
    assert.deepEqual(
      items.map((visit) => [new Date(visit.startsAt).toISOString(), visit.source, visit.groomerId]),
      [
        [nineAm, 'scheduled', shop.firstLane.id],
        ['2025-03-26T14:00:00.000Z', 'recurring', shop.firstLane.id],
        ['2025-04-09T14:00:00.000Z', 'recurring', shop.firstLane.id],
      ],
    );
    assert.equal((await callRepository(host, 'getAppointment', [shop.takenSlot.id])).status, 'scheduled');
    assert.deepEqual(problems, []);
  });
});
