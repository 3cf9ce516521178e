// Imported clients' phone numbers against the real back end: two clients come
// in from a CSV file with two numbers each, one gets a further number on the
// client record, the other is texted at both numbers from Messages through the
// test SMS provider, and every imported number is still stored with its flags,
// read back from the shop database file itself.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { importThroughWizard } from './importShots.mjs';
import { addGroomers, addService, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

// Wednesday 10 March 2027 in Chicago; Owen's dog is booked for the next morning.
const morning = new Date('2027-03-10T08:30:00-06:00');
const tomorrowAtTen = '2027-03-11T10:00:00-06:00';

const clientsFile =
  'First Name,Last Name,Phone,Alternate Phone\n' +
  'Nora,Vance,(555) 301-4400,555.301.4401\n' +
  'Owen,Pike,1-555-302-5500,(555) 302-5501\n';

describe('imported phone numbers against the native test host', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let groomer;
  let service;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    ({ Maya: groomer } = await addGroomers(host, [['Maya', 'Lopez']]));
    service = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { now: morning }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('imports two clients with two numbers each', async () => {
    await importThroughWizard(page, host, { type: 'clients', name: 'clients.csv', text: clientsFile, rows: 2 });
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT first_name, primary_phone, alternate_phone FROM clients ORDER BY id'), [
      { first_name: 'Nora', primary_phone: '(555) 301-4400', alternate_phone: '555.301.4401' },
      { first_name: 'Owen', primary_phone: '1-555-302-5500', alternate_phone: '(555) 302-5501' },
    ]);
  });

  it('adds a number on the client record beside both imported ones', async () => {
    await page.goto(`${host.url}#/clients`);
    await page.getByRole('searchbox', { name: 'Search clients' }).fill('Vance');
    await page.getByRole('region', { name: 'Client search results' }).getByRole('button', { name: /^Nora Vance/ }).click();
    const panel = page.getByRole('region', { name: 'Phone numbers' });
    await panel.getByText('Alternate', { exact: true }).waitFor();
    await panel.getByRole('button', { name: 'Add number' }).click();
    await panel.getByLabel('Name this number').fill('Work');
    await panel.getByLabel('Phone number').fill('555 301 4409');
    await panel.getByRole('button', { name: 'Add phone number' }).click();
    await panel.getByRole('listitem').filter({ hasText: 'Work' }).waitFor();
    assert.equal(await panel.getByRole('listitem').count(), 3);
  });

  it('texts the other client at both imported numbers from Messages', async () => {
    const { items } = await callRepository(host, 'searchClients', ['Pike']);
    const pet = await callRepository(host, 'createPet', [
      { clientId: items[0].id, name: 'Biscuit', species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'male' },
    ]);
    await callRepository(host, 'bookAppointment', [
      {
        clientId: pet.clientId,
        petId: pet.id,
        groomerId: groomer.id,
        startsAt: new Date(tomorrowAtTen).toISOString(),
        durationMinutes: 60,
        source: 'scheduled',
        services: [{ serviceId: service.id }],
      },
    ]);
    await page.goto(`${host.url}#/messages?filter=confirmations`);
    await page.getByRole('heading', { name: 'Biscuit', level: 2 }).waitFor();
    const recipients = page.getByRole('group', { name: 'Text recipients' });
    await recipients.getByText('Alternate', { exact: true }).click();
    await page.getByRole('button', { name: 'Send text to 2' }).click();
    await page.getByRole('status').getByText('Text sent to 2 numbers for Biscuit.', { exact: true }).waitFor();
    assert.deepEqual(
      await storedRows(
        host,
        'SELECT m.status, m.recipient_label, p.normalized_phone FROM messages m JOIN client_phones p ON p.id = m.client_phone_id ORDER BY p.sort_order',
      ),
      [
        { status: 'sent', recipient_label: 'Mobile', normalized_phone: '5553025500' },
        { status: 'sent', recipient_label: 'Alternate', normalized_phone: '5553025501' },
      ],
    );
  });

  it('keeps every imported number with its flags, on the list and on the client', async () => {
    assert.deepEqual(
      await storedRows(
        host,
        'SELECT c.first_name, p.label, p.phone, p.normalized_phone, p.is_primary, p.sms_enabled, p.pickup_notifications, p.opted_out ' +
          'FROM client_phones p JOIN clients c ON c.id = p.client_id ORDER BY c.id, p.sort_order',
      ),
      [
        { first_name: 'Nora', label: 'Mobile', phone: '(555) 301-4400', normalized_phone: '5553014400', is_primary: 1, sms_enabled: 1, pickup_notifications: 1, opted_out: 0 },
        { first_name: 'Nora', label: 'Alternate', phone: '555.301.4401', normalized_phone: '5553014401', is_primary: 0, sms_enabled: 1, pickup_notifications: 0, opted_out: 0 },
        { first_name: 'Nora', label: 'Work', phone: '(555) 301-4409', normalized_phone: '5553014409', is_primary: 0, sms_enabled: 1, pickup_notifications: 0, opted_out: 0 },
        { first_name: 'Owen', label: 'Mobile', phone: '1-555-302-5500', normalized_phone: '5553025500', is_primary: 1, sms_enabled: 1, pickup_notifications: 1, opted_out: 0 },
        { first_name: 'Owen', label: 'Alternate', phone: '(555) 302-5501', normalized_phone: '5553025501', is_primary: 0, sms_enabled: 1, pickup_notifications: 0, opted_out: 0 },
      ],
    );
    assert.deepEqual(
      await storedRows(host, 'SELECT first_name, primary_phone, normalized_primary_phone, alternate_phone, normalized_alternate_phone FROM clients ORDER BY id'),
      [
        { first_name: 'Nora', primary_phone: '(555) 301-4400', normalized_primary_phone: '5553014400', alternate_phone: '555.301.4401', normalized_alternate_phone: '5553014401' },
        { first_name: 'Owen', primary_phone: '1-555-302-5500', normalized_primary_phone: '15553025500', alternate_phone: '(555) 302-5501', normalized_alternate_phone: '5553025501' },
      ],
    );
    assert.deepEqual(problems, []);
  });
});
