// A shop's own exports brought into a new shop: clients, pets and appointments
// are exported from Settings › Data, the three files go through the import
// wizard of a second shop with the automatic mapping, and the records read
// back through the repository equal the first shop's: a client known only by
// a preferred name, two pets on their owner, and a $45 visit at its instant.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { chooseCsv, shootBothThemes } from './importShots.mjs';
import { addService, blankAddress, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

// Wednesday 10 March 2027, 9:30 in the morning in Chicago, where the page runs.
const visitStart = '2027-03-10T15:30:00Z';

/** The shop's records in the terms that must survive the trip: names, owners, the visit's instant and price. */
async function shopRecords(host) {
  const clients = (await callRepository(host, 'searchClients', ['', { pageSize: 50 }])).items;
  const pets = (await callRepository(host, 'searchPets', ['', { pageSize: 50 }])).items;
  const visits = (await callRepository(host, 'listAppointments', [{ pageSize: 50 }])).items;
  const staff = await callRepository(host, 'listStaff');
  const ownerOf = (clientId) => {
    const { firstName, lastName, preferredName = '', primaryPhone } = clients.find((client) => client.id === clientId);
    return { firstName, lastName, preferredName, primaryPhone };
  };
  const petOf = (petId) => pets.find((pet) => pet.id === petId).name;
  const byText = (a, b) => JSON.stringify(a).localeCompare(JSON.stringify(b));
  return {
    clients: clients.map((client) => ({ ...ownerOf(client.id), email: client.email ?? '' })).sort(byText),
    pets: pets.map((pet) => ({ name: pet.name, species: pet.species, owner: ownerOf(pet.clientId) })).sort(byText),
    visits: visits
      .map((visit) => ({
        startsAt: new Date(visit.startsAt).toISOString(),
        pet: petOf(visit.petId),
        owner: ownerOf(visit.clientId),
        groomer: staff.find((member) => member.id === visit.groomerId)?.displayName,
        status: visit.status,
        services: visit.services.map(({ serviceName, adjustedPriceCents }) => ({ serviceName, adjustedPriceCents })),
      }))
      .sort(byText),
  };
}

/** A new shop's menu and team, which the exports do not carry. */
async function setUpShop(host) {
  await openShop(host);
  const maya = await callRepository(host, 'createStaff', [{ firstName: 'Maya', lastName: 'Lopez', role: 'groomer' }]);
  const bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
  return { maya, bath };
}

describe('a shop’s exports imported into a new shop', { timeout: 300_000 }, () => {
  let oldShop;
  let newShop;
  let browser;
  let page;
  let problems;

  before(async () => {
    [oldShop, newShop] = await Promise.all([startTestHost(), startTestHost()]);
    const { maya, bath } = await setUpShop(oldShop);
    await setUpShop(newShop);
    const skye = await callRepository(oldShop, 'createClient', [
      {
        firstName: '',
        lastName: '',
        preferredName: 'Skye',
        primaryPhone: '(541) 555-0142',
        email: 'skye@example.com',
        address: blankAddress,
        preferredContactMethod: 'sms',
      },
    ]);
    const jasper = await callRepository(oldShop, 'createClient', [
      { firstName: 'Jasper', lastName: 'Quinlan', primaryPhone: '555-201-3344', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    const pet = (client, name, species) =>
      callRepository(oldShop, 'createPet', [{ clientId: client.id, name, species, breed: '', mixedBreed: false, sex: 'unknown' }]);
    const biscuit = await pet(skye, 'Biscuit', 'dog');
    await pet(skye, 'Mochi', 'cat');
    await pet(jasper, 'Honey', 'dog');
    await callRepository(oldShop, 'bookAppointment', [
      { clientId: skye.id, petId: biscuit.id, groomerId: maya.id, startsAt: visitStart, source: 'scheduled', services: [{ serviceId: bath.id }] },
    ]);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
  });

  after(async () => {
    await browser?.close();
    await Promise.all([oldShop?.stop(), newShop?.stop()]);
  });

  /** Exports one kind from Settings › Data and answers the file's text. */
  async function exportFromSettings(label) {
    await page.goto(`${oldShop.url}#/settings?panel=data`);
    await page.getByRole('button', { name: `${label} CSV` }).click();
    const notice = page.getByText(/^Exported \d+ rows to /);
    await notice.waitFor();
    const path = (await notice.textContent()).replace(/^Exported \d+ rows to /, '');
    return readFile(path, 'utf8');
  }

  /** Takes a file through a fresh wizard of the new shop with the automatic mapping, and imports it. */
  async function importIntoNewShop(type, name, text, rows, { shots } = {}) {
    await page.goto(`${newShop.url}#/`);
    await page.goto(`${newShop.url}#/settings/imports`);
    await page.getByLabel('Record type').selectOption(type);
    await chooseCsv(page, name, text);
    await page.getByRole('button', { name: 'Map CSV columns' }).click();
    await page.getByRole('button', { name: 'Validate records' }).click();
    await page.getByRole('button', { name: 'Review import' }).click();
    if (shots) {
      for (const width of [1024, 1440]) {
        await page.setViewportSize({ width, height: 900 });
        await shootBothThemes(page, `${shots}-${width}`);
      }
    }
    await page.getByRole('checkbox', { name: /I reviewed these unmapped columns/ }).check();
    await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
    await page.getByRole('button', { name: `Create backup & import ${rows} ${rows === 1 ? 'row' : 'rows'}` }).click();
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
  }

  it('gives back the same clients, pets on the same owners, and the visit at its instant and price', async () => {
    const original = await shopRecords(oldShop);
    // The shop as set up above, so the comparison below compares what matters.
    assert.deepEqual(original.visits, [
      {
        startsAt: new Date(visitStart).toISOString(),
        pet: 'Biscuit',
        owner: { firstName: '', lastName: '', preferredName: 'Skye', primaryPhone: '(541) 555-0142' },
        groomer: 'Maya',
        status: 'scheduled',
        services: [{ serviceName: 'Bath & Brush', adjustedPriceCents: 4500 }],
      },
    ]);
    assert.equal(original.pets.length, 3);

    const clients = await exportFromSettings('Clients');
    const pets = await exportFromSettings('Pets');
    const appointments = await exportFromSettings('Appointments');
    assert.match(appointments, /^"date","time",.*\n"2027-03-10","15:30",.*"4500",/s);

    await importIntoNewShop('clients', 'clients.csv', clients, 2);
    await importIntoNewShop('pets', 'pets.csv', pets, 3);
    await importIntoNewShop('appointments', 'appointments.csv', appointments, 1, { shots: 'import-own-appointments-review' });

    assert.deepEqual(await shopRecords(newShop), original);
    assert.deepEqual(problems, []);
  });
});
