// Files whose names fit more than one record of the shop: a groomer's word two
// staff members share, and a pet name two pets of one household share. Each
// such row is stopped at validation with its row and the records it could
// mean, before any backup; the rows that name one record are stored on it,
// read back from the shop database file itself.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { backupCount, importThroughWizard, validateThroughWizard } from './importShots.mjs';
import { blankAddress, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

const secondMax =
  'Cy Park already has an active pet named Max, so this row adds a second one. Later appointment and grooming ' +
  'history rows for either pet need the pet ID the old system gave them to tell which one they mean.';
const twoMax =
  'The pet name “Max” matches several pets of Cy Park: Max (Poodle) and Max (Beagle). Add the pet ID the old system ' +
  'gave them to tell which one it is, or leave this row out.';
const twoParks =
  'The groomer “Park” names more than one staff member: Lee Park (shown as Lee) and Ria Park (shown as Ria). Write ' +
  "the groomer's full name or display name.";
const notOnStaff = 'The groomer “Zed Unknown” is not on the staff, so the visit is saved with no groomer.';

const petsFile = 'Pet Name,Owner Phone,Breed\nMax,555-302-0002,Beagle\nBella,555-301-0001,Pug\n';
const visitRows = {
  lee: '2027-03-12,10:00,Rex,555-301-0001,Lee',
  max: '2027-03-12,11:00,Max,555-302-0002,Jordan',
  park: '2027-03-12,12:00,Rex,555-301-0001,Park',
  zed: '2027-03-12,13:00,Rex,555-301-0001,Zed Unknown',
};
const visitsFile = (rows) => `Date,Time,Pet Name,Owner Phone,Groomer\n${rows.map((row) => `${visitRows[row]}\n`).join('')}`;

describe('names that fit more than one record', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  const validation = () => page.getByRole('region', { name: 'Validate every source row' });
  const issueOfRow = (row) => validation().getByRole('listitem').filter({ hasText: `CSV row ${row}` });

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    // Jordan Lee joined first; Lee Park is shown as Lee; Ria Park is another Park.
    for (const [firstName, lastName, displayName] of [
      ['Jordan', 'Lee', 'Jordan'],
      ['Lee', 'Park', 'Lee'],
      ['Ria', 'Park', 'Ria'],
    ]) {
      await callRepository(host, 'createStaff', [{ firstName, lastName, displayName, role: 'groomer' }]);
    }
    for (const [firstName, lastName, primaryPhone, pet] of [
      ['Ann', 'Lee', '555-301-0001', 'Rex'],
      ['Cy', 'Park', '555-302-0002', 'Max'],
    ]) {
      const client = await callRepository(host, 'createClient', [
        { firstName, lastName, primaryPhone, address: blankAddress, preferredContactMethod: 'sms' },
      ]);
      await callRepository(host, 'createPet', [
        { clientId: client.id, name: pet, species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'male' },
      ]);
    }
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('names the Max the shop holds, and stores a second Max when asked to, saying so on its row', async () => {
    await validateThroughWizard(page, host, { type: 'pets', name: 'pets.csv', text: petsFile });
    await validation().getByText('1 source row can be imported').waitFor();
    const held = page.getByRole('region', { name: '1 row names a pet the shop already holds' });
    await held.getByText('The shop already holds this pet: Max (Poodle) of Cy Park, with the same name and owner.').waitFor();
    await held.getByRole('radio', { name: 'Add them as new pets' }).check();
    await validation().getByText('All 2 source rows can be imported').waitFor();
    await issueOfRow(2).getByText(secondMax).waitFor();
    await page.getByRole('button', { name: 'Review import' }).click();
    await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
    await page.getByRole('button', { name: 'Create backup & import 2 rows' }).click();
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(
      await storedRows(
        host,
        'SELECT p.name, p.breed, c.first_name AS owner FROM pets p JOIN clients c ON c.id = p.client_id ORDER BY p.id',
      ),
      [
        { name: 'Rex', breed: 'Poodle', owner: 'Ann' },
        { name: 'Max', breed: 'Poodle', owner: 'Cy' },
        { name: 'Max', breed: 'Beagle', owner: 'Cy' },
        { name: 'Bella', breed: 'Pug', owner: 'Ann' },
      ],
    );
    assert.deepEqual(await storedRows(host, 'SELECT source_row_number, message FROM import_row_issues'), [
      { source_row_number: 2, message: secondMax },
    ]);
  });

  it('stops the visit of one of two Max and the groomer two staff share, naming each row, before any backup', async () => {
    const backups = await backupCount(host);
    await validateThroughWizard(page, host, {
      type: 'appointments',
      name: 'visits.csv',
      text: visitsFile(['lee', 'max', 'park', 'zed']),
    });
    await validation().getByText('Import blocked: 2 source rows have errors').waitFor();
    await issueOfRow(3).getByText(twoMax).waitFor();
    await issueOfRow(4).getByText(twoParks).waitFor();
    await issueOfRow(5).getByText(notOnStaff).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Review import' }).isDisabled(), true);
    assert.equal(await backupCount(host), backups);
    assert.deepEqual(await storedRows(host, 'SELECT count(*) AS visits FROM appointments'), [{ visits: 0 }]);
  });

  it('books the rows that name one groomer on that groomer, and the unknown one on none', async () => {
    await importThroughWizard(page, host, {
      type: 'appointments',
      name: 'visits-mended.csv',
      text: visitsFile(['lee', 'zed']),
      rows: 2,
    });
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(
      await storedRows(
        host,
        "SELECT p.name AS pet, coalesce(s.first_name || ' ' || s.last_name, '') AS groomer FROM appointments a " +
          'JOIN pets p ON p.id = a.pet_id LEFT JOIN staff s ON s.id = a.groomer_id ORDER BY a.starts_at',
      ),
      [
        { pet: 'Rex', groomer: 'Lee Park' },
        { pet: 'Rex', groomer: '' },
      ],
    );
    assert.deepEqual(
      await storedRows(host, 'SELECT source_row_number, message FROM import_row_issues WHERE source_row_number = 3'),
      [{ source_row_number: 3, message: notOnStaff }],
    );
    assert.deepEqual(problems, []);
  });
});
