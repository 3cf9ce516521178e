// Files shaped as other programs and spreadsheets write them: separated by
// semicolons, one line saved in Windows-1252 inside UTF-8, an address with an
// unquoted comma, pets numbered per customer, and sexes and species written
// in words. Each is either stored as the file says, read back from the shop
// database file itself, or stopped at validation with its row and reason,
// before any backup.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { backupCount, importThroughWizard, shootBothThemes, validateThroughWizard } from './importShots.mjs';
import { openShop } from './shopRecords.mjs';
import { startTestHost, storedRows } from './testHost.mjs';

// Line 3 ("Zoë Núñez") as an older Windows program saves it; the rest is UTF-8.
const clientsFile = Buffer.concat([
  Buffer.from('Customer ID;First Name;Last Name;Phone;Email\n1001;José;Ávila;555-301-0001;jose@example.com\n'),
  Buffer.from('1002;Zoë;Núñez;555-301-0002;\n', 'latin1'),
]);
const petsFile =
  'Pet ID,Pet Name,Customer ID,Species,Breed,Sex\n1,Rex,1001,K9,Beagle,Neutered Male\n1,Fig,1002,Rabbit,,Spayed Female\n' +
  '2,Pip,1001,Dog,Pug,Hermaphrodite\n';
const visitsFile = 'Date,Time,Pet ID,Pet Name,Customer ID\n2027-03-12,10:00,1,Rex,1001\n2027-03-13,11:00,1,Fig,1002\n';
const addressFile = 'First Name,Last Name,Phone,Street,City,State\nAda,Byrne,555-301-0003,12 Elm St, Apt 4,Springfield,IL\n';

describe('files shaped as other programs write them', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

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

  it('reads semicolons and the one Windows-1252 line, and stores every name as written', async () => {
    await validateThroughWizard(page, host, { type: 'clients', name: 'customers.csv', text: clientsFile });
    await page.getByRole('button', { name: 'Column mapping' }).click();
    await page.getByRole('button', { name: 'File selection' }).click();
    await page.getByText('Columns separated by semicolons.').waitFor();
    await page.getByText('Read as UTF-8 text, except line 3, which is not UTF-8 and read as Windows-1252.').waitFor();
    await importThroughWizard(page, host, { type: 'clients', name: 'customers.csv', text: clientsFile, rows: 2 });
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT first_name, last_name, primary_phone FROM clients ORDER BY id'), [
      { first_name: 'José', last_name: 'Ávila', primary_phone: '555-301-0001' },
      { first_name: 'Zoë', last_name: 'Núñez', primary_phone: '555-301-0002' },
    ]);
  });

  it('stops the address with an unquoted comma at validation, naming its row, before any backup', async () => {
    const backups = await backupCount(host);
    await validateThroughWizard(page, host, { type: 'clients', name: 'address.csv', text: addressFile });
    const validation = page.getByRole('region', { name: 'Validate every source row' });
    await validation.getByText('Import blocked: 1 source row has errors').waitFor();
    const issue = validation.getByRole('listitem').filter({ hasText: 'CSV row 2' });
    await issue.getByText(/^This row has 7 cells but the file has 6 column headings/).waitFor();
    await shootBothThemes(page, 'import-validate-overfull');
    assert.equal(await page.getByRole('button', { name: 'Review import' }).isDisabled(), true);
    assert.equal(await backupCount(host), backups);
    assert.deepEqual(await storedRows(host, 'SELECT count(*) AS clients FROM clients'), [{ clients: 2 }]);
  });

  it('puts each pet, numbered per customer, on its customer, with its sex and a species the pet form offers', async () => {
    // The sex word the back end's row writer does not know is its warning, shown at validation.
    await validateThroughWizard(page, host, { type: 'pets', name: 'pets.csv', text: petsFile });
    const validation = page.getByRole('region', { name: 'Validate every source row' });
    await validation.getByText('All 3 source rows can be imported').waitFor();
    await validation.getByText('1 non-blocking warning will be included in the report.').waitFor();
    const issue = validation.getByRole('listitem').filter({ hasText: 'CSV row 4' });
    await issue.getByText('“Hermaphrodite” is not a sex Tolvane knows; the pet is saved with sex Unknown.').waitFor();
    await shootBothThemes(page, 'import-validate-row-warning');
    await importThroughWizard(page, host, { type: 'pets', name: 'pets.csv', text: petsFile, rows: 3 });
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    const pets = await storedRows(host, 
      'SELECT p.name, p.species, p.breed, p.sex, p.reproductive_status, c.first_name AS owner ' +
        'FROM pets p JOIN clients c ON c.id = p.client_id ORDER BY p.id',
    );
    assert.deepEqual(
      pets.map(({ name, species, sex, reproductive_status, owner }) => ({ name, species, sex, reproductive_status, owner })),
      [
        { name: 'Rex', species: 'dog', sex: 'male', reproductive_status: 'neutered', owner: 'José' },
        { name: 'Fig', species: 'other', sex: 'female', reproductive_status: 'spayed', owner: 'Zoë' },
        { name: 'Pip', species: 'dog', sex: 'unknown', reproductive_status: 'unknown', owner: 'José' },
      ],
    );
    assert.deepEqual(await storedRows(host, 'SELECT source_row_number, severity, message FROM import_row_issues'), [
      {
        source_row_number: 4,
        severity: 'warning',
        message: '“Hermaphrodite” is not a sex Tolvane knows; the pet is saved with sex Unknown.',
      },
    ]);
    assert.equal(pets[0].breed, 'Beagle');
    // The file's own word stays on the pet.
    assert.match(pets[1].breed, /Rabbit/);
  });

  it('books each visit for the pet its customer numbers, not the other customer’s pet of the same ID', async () => {
    await importThroughWizard(page, host, { type: 'appointments', name: 'visits.csv', text: visitsFile, rows: 2 });
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(
      await storedRows(host, 
        'SELECT p.name AS pet, c.first_name AS client FROM appointments a JOIN pets p ON p.id = a.pet_id ' +
          'JOIN clients c ON c.id = a.client_id ORDER BY a.starts_at',
      ),
      [
        { pet: 'Rex', client: 'José' },
        { pet: 'Fig', client: 'Zoë' },
      ],
    );
    assert.deepEqual(problems, []);
  });
});
