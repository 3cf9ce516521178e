// The import wizard against the real back end: a file the repository refuses
// stops at validation, before any backup, the corrected file is stored with its
// run, an appointment at 9:30 on this computer's clock is drawn at 9:30, and
// the report is written through the save dialog. What was stored is read back
// from the shop database file itself.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { importThroughWizard, shootBothThemes, validateThroughWizard } from './importShots.mjs';
import { blankAddress, openShop } from './shopRecords.mjs';
import { callCommand, callRepository, queueDialogAnswers, startTestHost, storedRows } from './testHost.mjs';

const noOwner = "No existing client matches this pet's owner phone or email. Import clients first.";
// Wednesday 10 March 2027 in Chicago, on standard time (UTC−6).
const morning = new Date('2027-03-10T08:30:00-06:00');

const petsFile = (secondOwnerPhone) =>
  `Pet Name,Owner Phone,Species,Weight\nPepper,555-201-3344,Dog,12.5\nClover,${secondOwnerPhone},cat,9\n`;

describe('the import wizard against the native test host', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  const workers = [];

  async function preImportBackups() {
    const { value } = await callCommand(host, 'list_backups', { limit: 10 });
    return value.filter((entry) => entry.kind === 'pre_import');
  }

  const importFile = (type, name, text, rows) => importThroughWizard(page, host, { type, name, text, rows });

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    await callRepository(host, 'createStaff', [{ firstName: 'Maya', lastName: 'Lopez', role: 'groomer', canTakeAppointments: true }]);
    const client = await callRepository(host, 'createClient', [
      { firstName: 'Jasper', lastName: 'Quinlan', primaryPhone: '555-201-3344', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    await callRepository(host, 'createPet', [
      { clientId: client.id, name: 'Honey', species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'female' },
    ]);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { now: morning }));
    page.on('worker', (worker) => workers.push(worker));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('stops a row the repository refuses at validation, naming it, before any backup', async () => {
    await validateThroughWizard(page, host, { type: 'pets', name: 'pets.csv', text: petsFile('555-999-0000') });
    const validation = page.getByRole('region', { name: 'Validate every source row' });
    await validation.getByText('Import blocked: 1 source row has errors').waitFor();
    // The host's content policy let the import worker load and run: it answers messages.
    const worker = workers.at(-1);
    assert.match(new URL(worker.url()).pathname, /^\/assets\/importSession\.worker-[0-9a-f]{8}\.js$/);
    assert.equal(await worker.evaluate(() => typeof self.onmessage), 'function');
    await validation.getByRole('listitem').filter({ hasText: 'CSV row 3' }).getByText(noOwner, { exact: true }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Review import' }).isDisabled(), true);
    await shootBothThemes(page, 'import-validate-refused-by-repository');

    assert.deepEqual(await preImportBackups(), []);
    assert.deepEqual(await storedRows(host, 'SELECT name FROM pets ORDER BY id'), [{ name: 'Honey' }]);
    assert.deepEqual(await storedRows(host, 'SELECT count(*) AS runs FROM import_runs'), [{ runs: 0 }]);
  });

  it('stores the corrected file’s records and its run, tied to its own backup', async () => {
    await importFile('pets', 'pets.csv', petsFile('(555) 201-3344'), 2);
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    await page.getByText('2 pets imported from pets.csv.').waitFor();

    assert.deepEqual(await storedRows(host, 'SELECT name, species, weight_grams FROM pets ORDER BY id'), [
      { name: 'Honey', species: 'dog', weight_grams: null },
      { name: 'Pepper', species: 'dog', weight_grams: 5670 },
      { name: 'Clover', species: 'cat', weight_grams: 4082 },
    ]);
    const [newest] = await preImportBackups();
    const runs = await storedRows(host, 
      'SELECT import_type, source_filename, status, imported_row_count, backup_id, length(source_sha256) AS digits FROM import_runs',
    );
    assert.deepEqual(runs, [
      { import_type: 'pets', source_filename: 'pets.csv', status: 'completed', imported_row_count: 2, backup_id: newest.id, digits: 64 },
    ]);
    assert.deepEqual(
      await storedRows(host, 'SELECT source_column, target_field, confidence_basis_points FROM import_column_mappings ORDER BY id'),
      [
        { source_column: 'Pet Name', target_field: 'pet.name', confidence_basis_points: 10000 },
        { source_column: 'Owner Phone', target_field: 'owner.phone', confidence_basis_points: 10000 },
        { source_column: 'Species', target_field: 'pet.species', confidence_basis_points: 10000 },
        { source_column: 'Weight', target_field: 'pet.weight', confidence_basis_points: 10000 },
      ],
    );
  });

  it('writes the report through the save dialog', async () => {
    const path = join(await mkdtemp(join(tmpdir(), 'tolvane-report-')), 'report.json');
    await queueDialogAnswers(host, [path]);
    await page.getByRole('button', { name: 'Download import report (.json)' }).click();
    // The notice names the file only once it is written.
    await page.getByRole('status').filter({ hasText: `Saved ${path}` }).waitFor();
    const report = JSON.parse(await readFile(path, 'utf8'));
    assert.equal(report.status, 'completed');
    assert.equal(report.importedRows, 2);
    assert.deepEqual(report.messages, ['Imported 2 records safely.']);
  });

  it('stores an appointment at 9:30 on this computer’s clock in UTC and draws it at 9:30', async () => {
    await importFile(
      'appointments',
      'visits.csv',
      'Date,Time,Pet Name,Owner Phone,Groomer,Duration,Status\n3/10/2027,9:30 AM,Honey,555-201-3344,Maya,45,Confirmed\n',
      1,
    );
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    assert.deepEqual(await storedRows(host, 'SELECT starts_at, ends_at, status, scheduled_date_local FROM appointments'), [
      {
        starts_at: Date.parse('2027-03-10T09:30:00-06:00'),
        ends_at: Date.parse('2027-03-10T10:15:00-06:00'),
        status: 'confirmed',
        scheduled_date_local: '2027-03-10',
      },
    ]);
    await page.goto(`${host.url}#/schedule`);
    await page
      .getByRole('region', { name: 'Maya', exact: true })
      .getByRole('button', { name: '9:30 AM Honey, Jasper, Confirmed' })
      .waitFor();
    assert.deepEqual(problems, []);
  });
});
