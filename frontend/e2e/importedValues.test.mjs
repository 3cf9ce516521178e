// Values as other programs write them: a package priced below its services'
// menu prices, a weight column headed in kilograms, times with seconds as
// spreadsheets write them, a day-first date column, and a phone with its
// extension. Each is stored as the file says and read back from the shop
// database file, or stopped at validation naming its row, before any backup.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { backupCount, importThroughWizard, shootBothThemes, validateThroughWizard } from './importShots.mjs';
import { addService, openShop } from './shopRecords.mjs';
import { startTestHost, storedRows } from './testHost.mjs';

const clientsFile = 'First Name,Last Name,Phone\nAda,Byrne,5553014444 ext 4\n';
const petsFile =
  'Pet Name,Owner Phone,Weight (kg),Birthday\nRex,555-301-4444,4.2,03/04/2020\nFig,555-301-4444,9 lb,25/03/2019\n';
const visitsFile =
  'Date,Time,Pet Name,Owner Phone,Service,Price\n' +
  '2027-03-12,2:30:00 PM,Rex,555-301-4444,"Full Groom, Nail Trim",50\n' +
  '2027-03-13,14:30:00,Fig,555-301-4444,"Full Groom, Nail Trim",70\n';
const mixedDatesFile = 'Pet Name,Owner Phone,Birthday\nIvy,555-301-4444,25/03/2019\nMax,555-301-4444,03/25/2019\n';

describe('values as other programs write them', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    await addService(host, { name: 'Full Groom', category: 'Groom', minutes: 90, cents: 6500 });
    await addService(host, { name: 'Nail Trim', category: 'Nails', minutes: 15, cents: 1500 });
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('keeps a phone’s extension apart from its number, so the pets file finds the client by the number', async () => {
    await validateThroughWizard(page, host, { type: 'clients', name: 'clients.csv', text: clientsFile });
    const validation = page.getByRole('region', { name: 'Validate every source row' });
    await validation
      .getByText('“5553014444 ext 4” is stored as the phone 5553014444; its extension 4 is kept in the client\'s notes, since a phone number here holds no extension.')
      .waitFor();
    await importThroughWizard(page, host, { type: 'clients', name: 'clients.csv', text: clientsFile, rows: 1 });
    await page.getByText('1 client imported from clients.csv.').waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT primary_phone, normalized_primary_phone, internal_notes FROM clients'), [
      { primary_phone: '5553014444', normalized_primary_phone: '5553014444', internal_notes: 'Phone 5553014444 extension 4' },
    ]);
  });

  it('reads weights in the heading’s kilograms and a day-first birthday column day first, and says both', async () => {
    await validateThroughWizard(page, host, { type: 'pets', name: 'pets.csv', text: petsFile });
    const validation = page.getByRole('region', { name: 'Validate every source row' });
    await validation.getByText('All 2 source rows can be imported').waitFor();
    await validation
      .getByText('The dates under “Birthday” are read day first, as “25/03/2019” on CSV row 3 is written: 03/04/2020 is 3 April 2020.')
      .waitFor();
    await shootBothThemes(page, 'import-validate-day-first');
    await page.getByRole('button', { name: 'Column mapping' }).click();
    await page.getByText('Weight is read in kg').waitFor();
    await importThroughWizard(page, host, { type: 'pets', name: 'pets.csv', text: petsFile, rows: 2 });
    await page.getByText('2 pets imported from pets.csv.').waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT name, weight_grams, birth_date FROM pets ORDER BY id'), [
      { name: 'Rex', weight_grams: 4200, birth_date: '2020-04-03' },
      { name: 'Fig', weight_grams: 4082, birth_date: '2019-03-25' },
    ]);
  });

  it('says at mapping that a weight column naming no unit is read in pounds', async () => {
    const text = 'Pet Name,Owner Phone,Weight\nRex,555-301-4444,9\n';
    await validateThroughWizard(page, host, { type: 'pets', name: 'weights.csv', text });
    await page.getByRole('button', { name: 'Column mapping' }).click();
    await page.getByText('Weight is read in pounds').waitFor();
    await page.getByText('“Weight” names no unit. A weight that names its own, such as 4.2 kg, is read in it.').waitFor();
  });

  it('books times written with seconds, and prices a package below its services so checkout bills the file’s price', async () => {
    await importThroughWizard(page, host, { type: 'appointments', name: 'visits.csv', text: visitsFile, rows: 2 });
    await page.getByText('2 appointments imported from visits.csv.').waitFor();
    const visits = await storedRows(
      host,
      'SELECT a.starts_at, a.expected_price_minor AS price, ' +
        '(SELECT json_group_array(json_array(s.service_name_snapshot, s.adjusted_unit_price_minor, s.adjustment_reason)) ' +
        'FROM (SELECT * FROM appointment_services WHERE appointment_id = a.id ORDER BY sort_order) s) AS lines ' +
        'FROM appointments a ORDER BY a.starts_at',
    );
    // The file's times are on this computer's clock, as the page reads them.
    const wallClock = await page.evaluate(() => [new Date(2027, 2, 12, 14, 30).getTime(), new Date(2027, 2, 13, 14, 30).getTime()]);
    assert.deepEqual(
      visits.map(({ starts_at, price, lines }) => ({ starts_at, price, lines: JSON.parse(lines) })),
      [
        {
          starts_at: wallClock[0],
          price: 5000,
          lines: [
            ['Full Groom', 5000, 'Imported price'],
            ['Nail Trim', 0, 'Imported price'],
          ],
        },
        {
          starts_at: wallClock[1],
          price: 7000,
          lines: [
            ['Full Groom', 6500, ''],
            ['Nail Trim', 500, 'Imported price'],
          ],
        },
      ],
    );
  });

  it('stops a date column written both day first and month first at validation, naming each row, before any backup', async () => {
    const backups = await backupCount(host);
    await validateThroughWizard(page, host, { type: 'pets', name: 'mixed.csv', text: mixedDatesFile });
    const validation = page.getByRole('region', { name: 'Validate every source row' });
    await validation.getByText('Import blocked: 2 source rows have errors').waitFor();
    for (const [row, cell] of [
      [2, '25/03/2019'],
      [3, '03/25/2019'],
    ]) {
      const issue = validation.getByRole('listitem').filter({ hasText: `CSV row ${row}` });
      await issue
        .getByText(
          `“${cell}” cannot be read safely: its column holds dates written day first (“25/03/2019”) and month first ` +
            `(“03/25/2019”). Write the column's dates one way, as YYYY-MM-DD.`,
        )
        .waitFor();
    }
    await shootBothThemes(page, 'import-validate-mixed-date-orders');
    assert.equal(await page.getByRole('button', { name: 'Review import' }).isDisabled(), true);
    assert.equal(await backupCount(host), backups);
    assert.deepEqual(await storedRows(host, 'SELECT count(*) AS pets FROM pets'), [{ pets: 2 }]);
    assert.deepEqual(problems, []);
  });
});
