// Files from older programs through the import wizard against the real back
// end: a clients file written in Windows-1252 is read as such (the first step
// says so) and its accented names are stored exactly; a UTF-16 file is refused
// on the first step; pets whose birthdays are written as date-times or with
// two-digit years are stored on the day written. What was stored is read back
// from the shop database file itself.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { chooseCsv, importThroughWizard, shootBothThemes } from './importShots.mjs';
import { openShop } from './shopRecords.mjs';
import { startTestHost, storedRows } from './testHost.mjs';

// Wednesday 10 March 2027 in Chicago.
const morning = new Date('2027-03-10T08:30:00-06:00');

// "Zoë Müller" and "Renée Ørsted" as a Windows program writes them (ë EB, ü FC, é E9, Ø D8), with a “note”.
const clientsFile = Buffer.concat([
  Buffer.from('First Name,Last Name,Phone,Notes\n'),
  Buffer.from([0x5a, 0x6f, 0xeb]),
  Buffer.from(','),
  Buffer.from([0x4d, 0xfc, 0x6c, 0x6c, 0x65, 0x72]),
  Buffer.from(',555-301-4400,'),
  Buffer.from([0x93, 0x6e, 0x69, 0x70, 0x73, 0x94]),
  Buffer.from('\nRen'),
  Buffer.from([0xe9, 0x65]),
  Buffer.from(','),
  Buffer.from([0xd8, 0x72, 0x73, 0x74, 0x65, 0x64]),
  Buffer.from(',555-302-5500,\n'),
]);

const utf16File = Buffer.from('First Name,Last Name,Phone\nZoë,Müller,555-301-4400\n', 'utf16le');

const petsFile =
  'Pet Name,Owner Phone,Birthday\n' +
  'Pepper,555-301-4400,2021-03-04T00:00:00\n' +
  'Clover,555-301-4400,2021-03-04T23:30:00-05:00\n' +
  'Biscuit,555-302-5500,3/4/21\n' +
  'Mochi,555-302-5500,4-Mar-2021\n';

describe('files from older programs through the import wizard', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { now: morning }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  async function chooseOnFirstStep(name, bytes) {
    await page.goto(`${host.url}#/`);
    await page.goto(`${host.url}#/settings/imports`);
    await chooseCsv(page, name, bytes);
  }

  it('refuses a UTF-16 file on the first step with a sentence', async () => {
    await chooseOnFirstStep('clients-utf16.csv', utf16File);
    const notice = page.getByRole('alert').filter({ hasText: 'This file could not be previewed' });
    await notice
      .getByText(
        'Tolvane cannot read the characters of this file: it is neither UTF-8 nor Windows-1252 text. ' +
          'Save it from the other program as “CSV UTF-8” and choose it again.',
        { exact: true },
      )
      .waitFor();
    assert.equal(await page.getByRole('button', { name: 'Map CSV columns' }).isDisabled(), true);
  });

  it('reads a Windows-1252 clients file as such, says so, and stores its names exactly', async () => {
    await chooseOnFirstStep('clients.csv', clientsFile);
    await page.getByText('Read as Windows-1252 (Western European) text, since the file is not UTF-8.').waitFor();
    await page.getByRole('table', { name: 'First records from the selected CSV' }).getByText('Müller').waitFor();
    for (const width of [1024, 1440]) {
      await page.setViewportSize({ width, height: 900 });
      await shootBothThemes(page, `import-select-windows-1252-${width}`);
    }

    await importThroughWizard(page, host, { type: 'clients', name: 'clients.csv', text: clientsFile, rows: 2 });
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT first_name, last_name, internal_notes AS notes FROM clients ORDER BY id'), [
      { first_name: 'Zoë', last_name: 'Müller', notes: '“nips”' },
      { first_name: 'Renée', last_name: 'Ørsted', notes: '' },
    ]);
    assert.deepEqual(await storedRows(host, "SELECT count(*) AS marks FROM clients WHERE first_name || last_name || internal_notes LIKE '%�%'"), [
      { marks: 0 },
    ]);
  });

  it('stores pets’ birthdays written as date-times or with two-digit years on the day written', async () => {
    await importThroughWizard(page, host, { type: 'pets', name: 'pets.csv', text: petsFile, rows: 4 });
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT name, birth_date FROM pets ORDER BY id'), [
      { name: 'Pepper', birth_date: '2021-03-04' },
      { name: 'Clover', birth_date: '2021-03-04' },
      { name: 'Biscuit', birth_date: '2021-03-04' },
      { name: 'Mochi', birth_date: '2021-03-04' },
    ]);
    assert.deepEqual(problems, []);
  });
});
