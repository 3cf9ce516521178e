// A shop moving from another program: its clients file, written by an older
// Windows program in Windows-1252, carries the customer IDs, and its pets and
// appointments files link to owners and pets by those IDs alone. Each file goes
// through the wizard with its automatic mapping; what was stored is read back
// from the shop database file itself.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { importThroughWizard, validateThroughWizard } from './importShots.mjs';
import { openShop } from './shopRecords.mjs';
import { startTestHost, storedRows } from './testHost.mjs';

// "Zoë Müller" in the single bytes of Windows-1252 (ë is 0xEB, ü is 0xFC).
const clientsFile = Buffer.from(
  'Customer ID,First Name,Last Name,Phone,Email\r\n1001,Zoë,Müller,555-301-0001,zoe@example.com\r\n1002,Bo,Lin,555-301-0002,\r\n',
  'latin1',
);
const petsFile = 'Pet ID,Pet Name,Customer ID,Breed\nP-1,Rex,1002,Poodle\nP-2,Fig,1001,Beagle\nP-3,Rex,1001,Terrier\n';
const visitsFile = 'Date,Time,Pet ID,Pet Name,Customer ID\n2027-03-12,10:00,P-3,Rex,\n2027-03-13,11:00,,Rex,1002\n';

describe('a move from another program, linked by its customer and pet IDs', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  const importFile = (type, name, text, rows) => importThroughWizard(page, host, { type, name, text, rows });

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('stores the clients as the file names them', async () => {
    await importFile('clients', 'customers.csv', clientsFile, 2);
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT first_name, last_name, primary_phone FROM clients ORDER BY id'), [
      { first_name: 'Zoë', last_name: 'Müller', primary_phone: '555-301-0001' },
      { first_name: 'Bo', last_name: 'Lin', primary_phone: '555-301-0002' },
    ]);
  });

  it('puts each pet on the owner its customer ID names', async () => {
    await importFile('pets', 'pets.csv', petsFile, 3);
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(
      await storedRows(host, 
        'SELECT p.name, p.breed, c.first_name AS owner FROM pets p JOIN clients c ON c.id = p.client_id ORDER BY p.id',
      ),
      [
        { name: 'Rex', breed: 'Poodle', owner: 'Bo' },
        { name: 'Fig', breed: 'Beagle', owner: 'Zoë' },
        { name: 'Rex', breed: 'Terrier', owner: 'Zoë' },
      ],
    );
  });

  it('books each visit for the pet its pet ID or its customer ID names', async () => {
    await importFile('appointments', 'visits.csv', visitsFile, 2);
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(
      await storedRows(host, 
        'SELECT p.breed, c.first_name AS client FROM appointments a JOIN pets p ON p.id = a.pet_id ' +
          'JOIN clients c ON c.id = a.client_id ORDER BY a.starts_at',
      ),
      [
        { breed: 'Terrier', client: 'Zoë' },
        { breed: 'Poodle', client: 'Bo' },
      ],
    );
  });

  it('names the customer ID that matches nobody at validation and stores nothing of that file', async () => {
    await validateThroughWizard(page, host, { type: 'pets', name: 'more-pets.csv', text: 'Pet Name,Customer ID\nIvy,1002\nGhost,1009\n' });
    const unknown =
      'No existing client has the owner ID “1009”. Import clients first, with their ID column mapped to External ID.';
    const validation = page.getByRole('region', { name: 'Validate every source row' });
    await validation.getByText('Import blocked: 1 source row has errors').waitFor();
    await validation.getByRole('listitem').filter({ hasText: 'CSV row 3' }).getByText(unknown, { exact: true }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Review import' }).isDisabled(), true);
    assert.deepEqual(await storedRows(host, 'SELECT count(*) AS pets FROM pets'), [{ pets: 3 }]);
    assert.deepEqual(problems, []);
  });
});
