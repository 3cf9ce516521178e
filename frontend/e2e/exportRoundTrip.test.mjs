// A shop's own exports brought into a new shop. The first shop holds a client
// known only by a preferred name, a household of two clients sharing one
// phone (each with pets of their own), a client on hold whose dog has an
// active warning, a visit booked for two services with a changed price, and a
// visit groomed and paid for. Every kind Settings › Data offers is exported
// through the page; clients, pets, appointments and grooming history go
// through the import wizard of a second shop with the automatic mapping, and
// the rows both shop databases store are read back and compared field by
// field, for every field the exports carry (a pet's weight to the gram).
// Taken back once more, each file names every row as a record the second
// shop already holds, and the import adds nothing.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { chooseCsv, shootBothThemes } from './importShots.mjs';
import { addService, blankAddress, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

// Wednesday 10 March 2027, 9:30 in the morning in Chicago, where the page runs.
const visitStart = '2027-03-10T15:30:00Z';
const twoServiceStart = '2027-03-11T16:00:00Z';

// What each export carries, read from the stored rows of a shop. Not compared,
// because the new shop works them out afresh: created and updated times, the
// client totals (visits, spend: transactions are not imported), an imported
// visit's booking source ("import") and its completion time (its start).
const carriedFields = {
  clients:
    'SELECT first_name, last_name, preferred_name, primary_phone, alternate_phone, email, street_address, city, ' +
    'state_region, postal_code, account_status, internal_notes, preferred_contact_method, ' +
    "(SELECT group_concat(phone, ' | ') FROM (SELECT phone FROM client_phones p WHERE p.client_id = c.id ORDER BY phone)) AS phones " +
    'FROM clients c ORDER BY last_name, first_name, preferred_name',
  pets:
    'SELECT c.first_name AS owner_first, c.last_name AS owner_last, c.preferred_name AS owner_preferred, p.name, ' +
    'p.species, p.breed, p.is_mixed_breed, p.sex, p.reproductive_status, p.birth_date, p.weight_grams, p.coat_type, ' +
    'p.coat_condition, p.allergies_summary, p.medications_summary, p.medical_notes, p.behavioral_notes, ' +
    'p.handling_instructions, p.grooming_preferences, p.haircut_style, p.blade_information, p.guard_information, ' +
    'p.shampoo_preference, p.special_instructions, p.status, ' +
    "(SELECT group_concat(title, '; ') FROM (SELECT title FROM pet_warnings w WHERE w.pet_id = p.id AND w.is_active = 1 ORDER BY title)) AS warnings " +
    'FROM pets p JOIN clients c ON c.id = p.client_id ORDER BY p.name',
  appointments:
    'SELECT a.starts_at, a.ends_at, p.name AS pet, c.first_name AS owner, s.display_name AS groomer, a.status, ' +
    'a.requested_services_summary, a.expected_price_minor, a.internal_notes, ' +
    '(SELECT json_group_array(json_array(service_name_snapshot, duration_minutes, adjusted_unit_price_minor, adjustment_reason)) ' +
    'FROM (SELECT * FROM appointment_services l WHERE l.appointment_id = a.id ORDER BY sort_order)) AS lines ' +
    'FROM appointments a JOIN pets p ON p.id = a.pet_id JOIN clients c ON c.id = a.client_id ' +
    'LEFT JOIN staff s ON s.id = a.groomer_id ORDER BY a.starts_at',
  groomingRecords:
    "SELECT a.starts_at AS visit, p.name AS pet, date(g.groomed_at / 1000, 'unixepoch') AS day, s.display_name AS groomer, " +
    "(SELECT group_concat(service_name_snapshot, ', ') FROM grooming_record_services gs WHERE gs.grooming_record_id = g.id) AS services, " +
    'g.total_price_minor, g.haircut_style, g.blade_information, g.guard_information, g.shampoo, g.coat_condition, ' +
    'g.behavior, g.grooming_notes ' +
    'FROM grooming_records g JOIN appointments a ON a.id = g.appointment_id JOIN pets p ON p.id = g.pet_id ' +
    'LEFT JOIN staff s ON s.id = g.groomer_id ORDER BY g.groomed_at',
};

async function carriedRows(host) {
  const rows = {};
  for (const [kind, sql] of Object.entries(carriedFields)) rows[kind] = await storedRows(host, sql);
  return rows;
}

/** A new shop's menu and team, which the exports do not carry. */
async function setUpShop(host) {
  await openShop(host);
  const maya = await callRepository(host, 'createStaff', [{ firstName: 'Maya', lastName: 'Lopez', role: 'groomer' }]);
  const bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
  const nails = await addService(host, { name: 'Nail Trim', category: 'Nails', minutes: 15, cents: 1200 });
  return { maya, bath, nails };
}

const client = (host, fields) =>
  callRepository(host, 'createClient', [{ address: blankAddress, preferredContactMethod: 'sms', ...fields }]);
const pet = (host, owner, fields) =>
  callRepository(host, 'createPet', [{ clientId: owner.id, species: 'dog', breed: '', mixedBreed: false, sex: 'unknown', ...fields }]);

/** The first shop's records, made through the repository as the screens make them. */
async function fillOldShop(host) {
  const { maya, bath, nails } = await setUpShop(host);
  const skye = await client(host, { firstName: '', lastName: '', preferredName: 'Skye', primaryPhone: '(541) 555-0142', email: 'skye@example.com' });
  // A household: one phone, two clients, and only Ada gives an e-mail.
  const ada = await client(host, {
    firstName: 'Ada',
    lastName: 'Moss',
    primaryPhone: '555-201-7788',
    alternatePhone: '555-201-7799',
    email: 'ada@example.com',
    address: { street: '12 Elm St, Apt 4', city: 'Springfield', state: 'IL', postalCode: '62701' },
    preferredContactMethod: 'email',
    internalNotes: 'Pays by card, "always" on time',
  });
  await callRepository(host, 'saveClientPhone', [{ clientId: ada.id, label: 'Work', number: '555-201-7700' }]);
  const ben = await client(host, { firstName: 'Ben', lastName: 'Moss', primaryPhone: '555-201-7788' });
  const jasper = await client(host, { firstName: 'Jasper', lastName: 'Quinlan', primaryPhone: '555-201-3344', accountStatus: 'do_not_book' });

  // 5,400 g: 11.9 lb to the tenth, which alone would come back as 5,398 g.
  const biscuit = await pet(host, skye, { name: 'Biscuit', weightLbs: 5400 / 453.59237 });
  await pet(host, skye, { name: 'Mochi', species: 'cat' });
  const pepper = await pet(host, ada, {
    name: 'Pepper',
    breed: 'Poodle',
    mixedBreed: true,
    sex: 'male',
    spayedNeutered: true,
    birthday: '2020-02-29',
    weightLbs: 12.5,
    coatType: 'Curly',
    coatCondition: 'Matted',
    allergies: 'Chicken',
    medications: 'Apoquel',
    medicalNotes: 'Hip',
    behavioralNotes: 'Nips',
    handlingInstructions: 'Muzzle for nails',
    groomingPreferences: 'Short',
    haircutStyle: 'Teddy',
    bladeInformation: '#10',
    guardInformation: '1/2 inch',
    shampooPreference: 'Oatmeal',
    specialInstructions: 'Bandana',
  });
  const oldTom = await pet(host, ada, { name: 'Old Tom', species: 'cat', sex: 'female', spayedNeutered: true });
  await callRepository(host, 'archivePet', [oldTom.id]);
  const clover = await pet(host, ben, { name: 'Clover', sex: 'female', spayedNeutered: false });
  const honey = await pet(host, jasper, { name: 'Honey', breed: 'Beagle' });
  await callRepository(host, 'addPetWarning', [honey.id, { type: 'bite_warning', label: 'Bite warning', severity: 'critical' }]);

  const book = (visitPet, startsAt, services, notes) =>
    callRepository(host, 'bookAppointment', [
      { clientId: visitPet.clientId, petId: visitPet.id, groomerId: maya.id, startsAt, source: 'scheduled', services, notes },
    ]);
  await book(biscuit, visitStart, [{ serviceId: bath.id }]);
  const twoServices = await book(clover, twoServiceStart, [{ serviceId: bath.id }, { serviceId: nails.id }], 'Side gate');
  const nailLine = twoServices.services.find((line) => line.serviceName === 'Nail Trim');
  await callRepository(host, 'overrideAppointmentServicePrice', [twoServices.id, nailLine.id, 1000, 'Loyal client']);

  // Groomed today, at the start of this quarter hour, and paid for.
  const groomedStart = new Date(Math.floor(Date.now() / 900_000) * 900_000).toISOString();
  const groomed = await book(pepper, groomedStart, [{ serviceId: bath.id }]);
  await callRepository(host, 'checkInAppointment', [groomed.id, {}]);
  await callRepository(host, 'startGroom', [groomed.id]);
  await callRepository(host, 'completeGroom', [
    groomed.id,
    { haircutStyle: 'Teddy', blade: '#10', guard: '1/2 inch', shampoo: 'Oatmeal', coatCondition: 'Matted', behavior: 'Calm', groomingNotes: 'Ears cleaned' },
  ]);
  await callRepository(host, 'markReadyForPickup', [groomed.id]);
  await callRepository(host, 'completeCheckout', [
    { appointmentId: groomed.id, charges: [], tipCents: 0, payments: [{ method: 'cash', amountCents: 4500 }] },
  ]);
}

describe('a shop’s exports imported into a new shop', { timeout: 300_000 }, () => {
  let oldShop;
  let newShop;
  let browser;
  let page;
  let problems;
  let exports; // the first shop's files, which the second shop holds once imported

  before(async () => {
    [oldShop, newShop] = await Promise.all([startTestHost(), startTestHost()]);
    await Promise.all([fillOldShop(oldShop), setUpShop(newShop)]);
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
    const notice = page.getByText(/^Exported \d+ rows? to /);
    await notice.waitFor();
    const path = (await notice.textContent()).replace(/^Exported \d+ rows? to /, '');
    return readFile(path, 'utf8');
  }

  /** Takes a file through a fresh wizard of the new shop with the automatic mapping, to its validation. */
  async function validateInNewShop(type, name, text) {
    await page.goto(`${newShop.url}#/`);
    await page.goto(`${newShop.url}#/settings/imports`);
    await page.getByLabel('Record type').selectOption(type);
    await chooseCsv(page, name, text);
    await page.getByRole('button', { name: 'Map CSV columns' }).click();
    await page.getByRole('button', { name: 'Validate records' }).click();
  }

  /** Takes a file through a fresh wizard of the new shop with the automatic mapping, and imports it. */
  async function importIntoNewShop(type, name, text, rows, { shots } = {}) {
    await validateInNewShop(type, name, text);
    // Every row passes the page's checks and the back end's dry run.
    await page.getByText(new RegExp(`^(All )?${rows} source rows? can be imported$`)).waitFor();
    await importValidated(rows, { shots });
  }

  /** From validation to the results of an import of `rows` rows; `again` for a file the shop imported before. */
  async function importValidated(rows, { shots, again = false } = {}) {
    await page.getByRole('button', { name: 'Review import' }).click();
    if (shots) {
      for (const width of [1024, 1440]) {
        await page.setViewportSize({ width, height: 900 });
        await shootBothThemes(page, `${shots}-${width}`);
      }
    }
    const unmapped = page.getByRole('checkbox', { name: /I reviewed these unmapped columns/ });
    if ((await unmapped.count()) > 0) await unmapped.check();
    await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
    if (again) await page.getByRole('checkbox', { name: 'Import this file again' }).check();
    await page.getByRole('button', { name: `Create backup & import ${rows} ${rows === 1 ? 'row' : 'rows'}` }).click();
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
  }

  it('gives back every field the exports carry: household, hold, warning, two services and the groomed visit', async () => {
    const original = await carriedRows(oldShop);
    // The shop as set up above, so the comparison below compares what matters.
    assert.deepEqual(
      original.clients.map(({ first_name, preferred_name, account_status, phones }) => [first_name || preferred_name, account_status, phones]),
      [
        ['Skye', 'active', '(541) 555-0142'],
        ['Ada', 'active', '555-201-7700 | 555-201-7788 | 555-201-7799'],
        ['Ben', 'active', '555-201-7788'],
        ['Jasper', 'on_hold', '555-201-3344'],
      ],
    );
    assert.deepEqual(
      original.appointments.map(({ pet, status, expected_price_minor, lines }) => [pet, status, expected_price_minor, JSON.parse(lines)]),
      [
        ['Pepper', 'completed', 4500, [['Bath & Brush', 60, 4500, '']]],
        ['Biscuit', 'scheduled', 4500, [['Bath & Brush', 60, 4500, '']]],
        ['Clover', 'scheduled', 5500, [['Bath & Brush', 60, 4500, ''], ['Nail Trim', 15, 1000, 'Loyal client']]],
      ],
    );
    assert.equal(original.pets.find((row) => row.name === 'Honey').warnings, 'Bite warning');
    assert.equal(original.pets.find((row) => row.name === 'Biscuit').weight_grams, 5400);
    assert.equal(original.groomingRecords.length, 1);

    const clients = await exportFromSettings('Clients');
    const pets = await exportFromSettings('Pets');
    const appointments = await exportFromSettings('Appointments');
    const groomingHistory = await exportFromSettings('Grooming history');
    const transactions = await exportFromSettings('Transactions');
    assert.match(appointments, /"2027-03-11","16:00",.*"Bath & Brush, Nail Trim",.*"5500",/);
    assert.match(transactions, /"Moss",.*"Pepper",.*"4500"/);

    await importIntoNewShop('clients', 'clients.csv', clients, 4);
    await importIntoNewShop('pets', 'pets.csv', pets, 6);
    await importIntoNewShop('appointments', 'appointments.csv', appointments, 3, { shots: 'import-own-appointments-review' });
    await importIntoNewShop('grooming_history', 'grooming-history.csv', groomingHistory, 1);

    assert.deepEqual(await carriedRows(newShop), original);
    // The groomed visit came in once, from the appointments file, with its grooming record on it.
    assert.deepEqual(await storedRows(newShop, 'SELECT count(*) AS visits FROM appointments'), [{ visits: 3 }]);
    assert.deepEqual(problems, []);
    exports = { clients, pets, appointments, groomingHistory };
  });

  it('takes every export back into the shop that holds it and adds nothing twice', async () => {
    const before = await carriedRows(newShop);
    for (const [type, name, text, held] of [
      ['clients', 'clients.csv', exports.clients, '4 clients the shop already holds are'],
      ['pets', 'pets.csv', exports.pets, '6 pets the shop already holds are'],
      ['appointments', 'appointments.csv', exports.appointments, '3 appointments the shop already holds are'],
      ['grooming_history', 'grooming-history.csv', exports.groomingHistory, '1 grooming record the shop already holds is'],
    ]) {
      await validateInNewShop(type, name, text);
      await page.getByText('Nothing new to import').waitFor();
      await page.getByText(`${held} skipped.`).waitFor();
      await importValidated(0, { again: true });
    }
    assert.deepEqual(await carriedRows(newShop), before);
    assert.deepEqual(await storedRows(newShop, 'SELECT count(*) AS visits FROM appointments'), [{ visits: 3 }]);
    assert.deepEqual(problems, []);
  });
});
