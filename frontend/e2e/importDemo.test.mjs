// The CSV import wizard in a plain browser: the demo provider simulates the
// backup and the import, and the report is a real download.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { before, describe, it } from 'node:test';
import { focusedName } from './browser.mjs';
import { demoShopSuite } from './demoShop.mjs';
import { chooseCsv, shootBothThemes } from './importShots.mjs';

const badPets = 'Pet Name,Owner Phone,Breed,Birthday,Favourite Toy\nPickle,541-555-1100,Poodle,Feb 30 2020,rope\nTofu,541-555-1101,Pug,3/5/2019,\n';
const fixedPets = 'Pet Name,Owner Phone,Breed,Birthday,Favourite Toy\nPickle,541-555-1100,Poodle,Feb 28 2020,rope\nTofu,541-555-1101,Pug,3/5/2019,\n';

describe('the import wizard in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;
  const workers = [];
  const wizard = () => page.locator('.import-wizard');
  const step = (title) => page.getByRole('region', { name: title });

  before(async () => {
    ({ page, problems } = await shop.newPage());
    page.on('worker', (worker) => workers.push(new URL(worker.url()).pathname));
    await page.goto(`${shop.url}#/settings/imports`);
    await page.getByRole('heading', { level: 1, name: 'Import business data' }).waitFor();
  });

  it('says it is a demo and names the record type and the chooser for the keyboard', async () => {
    await wizard().getByText('Demo adapters · no data persisted').waitFor();
    assert.equal(await page.getByRole('listitem').filter({ hasText: 'Select file' }).getAttribute('aria-current'), 'step');
    await page.getByLabel('Record type').focus();
    assert.equal(await focusedName(page), 'Record type');
    await page.keyboard.press('Tab');
    assert.equal(await focusedName(page), 'Choose CSV file');
    await page.getByLabel('Record type').selectOption('pets');
    await wizard().getByText('Pet profiles, owner links, health notes, and preferences').waitFor();
    await shootBothThemes(page, 'import-select-empty');
  });

  it('refuses a file whose headers repeat once normalised', async () => {
    await chooseCsv(page, 'twice.csv', 'Pet Name,pet-name\nBiscuit,Mochi\n');
    const notice = page.getByRole('alert');
    await notice.getByText('This file could not be previewed').waitFor();
    await notice.getByText('The CSV has duplicate column names: “Pet Name” and “pet-name”.').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Map CSV columns' }).isDisabled(), true);
  });

  it('maps the columns, then blocks validation on a date that does not exist', async () => {
    await chooseCsv(page, 'pets.csv', badPets);
    await wizard().getByText('pets.csv', { exact: true }).waitFor();
    await wizard().getByText('Showing 2 of 2').waitFor();
    // Read off the page, by the import worker the built page ships.
    assert.match(workers.at(-1) ?? '', /^\/assets\/importSession\.worker-[0-9a-f]{8}\.js$/);
    await shootBothThemes(page, 'import-select-file');
    await page.getByRole('button', { name: 'Map CSV columns' }).click();

    const mapping = step('Match CSV columns to Tolvane');
    assert.equal(await mapping.getByRole('combobox', { name: 'Map Pet Name' }).inputValue(), 'pet.name');
    assert.equal(await mapping.getByRole('combobox', { name: 'Map Owner Phone' }).inputValue(), 'owner.phone');
    assert.equal(await mapping.getByRole('combobox', { name: 'Map Birthday' }).inputValue(), 'pet.birthday');
    assert.equal(await mapping.getByRole('combobox', { name: 'Map Favourite Toy' }).inputValue(), '');
    await mapping.getByText('4 mapped').waitFor();
    await mapping.getByRole('combobox', { name: 'Map Pet Name' }).focus();
    assert.equal(await focusedName(page), 'Map Pet Name');
    await shootBothThemes(page, 'import-map');
    await page.getByRole('button', { name: 'Validate records' }).click();

    const validation = step('Validate every source row');
    await validation.getByText('Import blocked: 1 source row has errors').waitFor();
    await validation.getByText('“Feb 30 2020” is not a recognized date.').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Review import' }).isDisabled(), true);
    await shootBothThemes(page, 'import-validate-blocked');
  });

  it('takes the corrected file through both ticks to the results and a JSON report', async () => {
    await page.getByRole('button', { name: 'Choose corrected file' }).click();
    await chooseCsv(page, 'pets.csv', fixedPets);
    await page.getByRole('button', { name: 'Map CSV columns' }).click();
    await page.getByRole('button', { name: 'Validate records' }).click();
    await step('Validate every source row').getByText('All 2 source rows can be imported').waitFor();
    await shootBothThemes(page, 'import-validate');
    await page.getByRole('button', { name: 'Review import' }).click();

    const review = step('Final import preview');
    const table = review.getByRole('table', { name: 'Records as they will be imported into Tolvane' });
    assert.deepEqual(await table.getByRole('row').nth(1).getByRole('cell').allTextContents(), [
      'Pickle',
      '541-555-1100',
      'Poodle',
      '2020-02-28',
    ]);
    const run = page.getByRole('button', { name: 'Create backup & import 2 rows' });
    await review.getByText('1 source column is intentionally not imported').waitFor();
    await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
    assert.equal(await run.isDisabled(), true, 'the unmapped column is not acknowledged yet');
    await page.getByRole('checkbox', { name: /I reviewed these unmapped columns/ }).check();
    await shootBothThemes(page, 'import-review');
    await run.click();

    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
    await page.getByText('2 pets imported from pets.csv.').waitFor();
    const outcomes = page.getByRole('table', { name: 'Source row import outcomes' });
    assert.equal(await outcomes.getByRole('cell', { name: 'New pet added.' }).count(), 2);
    await page.getByText('Unmapped source columns retained in report: Favourite Toy').waitFor();
    await shootBothThemes(page, 'import-results');

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Download import report (.json)' }).click(),
    ]);
    assert.match(download.suggestedFilename(), /^Tolvane-import-report-demo-import-[0-9a-f-]+\.json$/);
    const text = await readFile(await download.path(), 'utf8');
    assert.ok(text.endsWith('}\n'));
    const report = JSON.parse(text);
    assert.equal(report.reportVersion, 1);
    assert.equal(report.status, 'completed');
    assert.equal(report.entity, 'pets');
    assert.deepEqual(report.unmappedColumns, ['Favourite Toy']);
    assert.deepEqual(
      report.rowOutcomes.map((outcome) => [outcome.sourceRow, outcome.status]),
      [
        [2, 'imported'],
        [3, 'imported'],
      ],
    );
    assert.match(report.backup.archiveName, /^Tolvane-pre-import-pets-2025-03-12\.tolvane-backup$/);

    await page.getByRole('button', { name: 'Import another file' }).click();
    await page.getByLabel('Choose CSV file').waitFor({ state: 'attached' });
    assert.equal(await page.getByLabel('Record type').inputValue(), 'pets');
    assert.deepEqual(problems, []);
  });
});
