// A shop takes its own clients export back, and then two files of its old
// program that each overlap what it holds by half. Each row naming a client
// the shop already holds is named at validation with that client; the person
// skips such rows (the choice, a radio group, is worked by the keyboard) or
// adds them, and the shop read back holds exactly the clients that choice
// makes: no second copy when skipping. A newcomer the rule takes for a held
// client is added on its own while the copies around it are skipped.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { focusedName, launchChromium, openShopPage, windowSizes } from './browser.mjs';
import { shootBothThemes, validateThroughWizard } from './importShots.mjs';
import { blankAddress, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

// Eight clients, one of them archived; in the export's order (by last name).
const shopClients = [
  ['Ada', 'Abbott', '(541) 555-0101', 'ada@example.com'],
  ['Ben', 'Barker', '(541) 555-0102', ''],
  ['Cleo', 'Castro', '(541) 555-0103', 'cleo@example.com'],
  ['Dev', 'Doyle', '(541) 555-0104', 'dev@example.com'],
  ['Eli', 'Eaton', '(541) 555-0105', 'eli@example.com'],
  ['Fay', 'Fisher', '(541) 555-0106', ''],
  ['Gus', 'Greer', '(541) 555-0107', 'gus@example.com'],
  ['Hal', 'Hurst', '(541) 555-0108', 'hal@example.com'],
];
const heldSentence = ([first, last]) => `The shop already holds this client: ${first} ${last}, with the same name and phone.`;

const quoted = (cells) => `${cells.map((cell) => `"${cell.replaceAll('"', '""')}"`).join(',')}\n`;

/** The export's header and the rows of `held` export lines, then new people written in the export's columns. */
function overlappingFile(exported, heldLines, newcomers) {
  const [header, ...lines] = exported.trimEnd().split('\n');
  const columns = JSON.parse(`[${header}]`);
  const row = ([first_name, last_name, primary_phone, email]) =>
    quoted(columns.map((column) => ({ first_name, last_name, primary_phone, email })[column] ?? ''));
  return `${header}\n${heldLines.map((at) => `${lines[at]}\n`).join('')}${newcomers.map(row).join('')}`;
}

describe('clients the shop already holds, imported again', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let exported;

  const validation = () => page.getByRole('region', { name: 'Validate every source row' });
  const held = () => page.getByRole('region', { name: /rows? names? clients? the shop already holds$/ });
  const clientsNamed = async () =>
    storedRows(host, "SELECT first_name || ' ' || last_name AS name, count(*) AS copies FROM clients GROUP BY 1 ORDER BY 1");
  const lastRun = async () =>
    (await storedRows(host, 'SELECT source_row_count, imported_row_count, skipped_row_count FROM import_runs ORDER BY id DESC LIMIT 1'))[0];

  /** The choice and the rows it names, in each window size and both themes. */
  async function shootEachWindowSize(choice) {
    for (const size of windowSizes) {
      await page.setViewportSize(size);
      await held().getByRole('group', { name: /^What should the import do/ }).scrollIntoViewIfNeeded();
      await shootBothThemes(page, `import-held-records-${choice}-${size.width}`);
    }
  }

  /** From validation to the results, with the choice as it stands; `reviewed` looks at the review first. */
  async function importValidated(rows, reviewed = async () => {}) {
    await page.getByRole('button', { name: 'Review import' }).click();
    await reviewed();
    const unmapped = page.getByRole('checkbox', { name: /I reviewed these unmapped columns/ });
    if ((await unmapped.count()) > 0) await unmapped.check();
    await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
    await page.getByRole('button', { name: `Create backup & import ${rows} ${rows === 1 ? 'row' : 'rows'}` }).click();
    await page.getByRole('heading', { name: 'Import transaction complete' }).waitFor();
  }

  /**
   * The wizard's run of a file of the export's lines at `heldLines` and then
   * `newcomers`, whose held rows are skipped, the default, or added as
   * `choice` says; answers the clients the shop holds then, with their copies
   * by name.
   */
  async function importOverlapping(fileName, heldLines, newcomers, choice) {
    const text = overlappingFile(exported, heldLines, newcomers);
    await validateThroughWizard(page, host, { type: 'clients', name: fileName, text });
    await validation().getByText(`${newcomers.length} source rows can be imported`).waitFor();
    await validation().getByText(`${heldLines.length} clients the shop already holds are skipped.`).waitFor();
    const rows = heldLines.length + newcomers.length;
    if (choice === 'add') {
      await held().getByRole('radio', { name: 'Add them as new clients' }).check();
      await validation().getByText(`All ${rows} source rows can be imported`).waitFor();
    }
    await importValidated(choice === 'add' ? rows : newcomers.length);
    return Object.fromEntries((await clientsNamed()).map(({ name, copies }) => [name, copies]));
  }

  /** Each line of the results table as [row, outcome, details]. */
  async function outcomes() {
    const lines = page.getByRole('table', { name: 'Source row import outcomes' }).getByRole('row');
    const told = [];
    for (const line of (await lines.all()).slice(1)) {
      const row = await line.getByRole('rowheader').textContent();
      const [outcome, details] = await line.getByRole('cell').allTextContents();
      told.push([Number(row), outcome, details]);
    }
    return told;
  }

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    for (const [firstName, lastName, primaryPhone, email] of shopClients) {
      const client = await callRepository(host, 'createClient', [
        { firstName, lastName, primaryPhone, email, address: blankAddress, preferredContactMethod: 'sms' },
      ]);
      if (firstName === 'Fay') await callRepository(host, 'archiveClient', [client.id]);
    }
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('names every row of the shop’s own export at validation, and skipping them keeps one copy of each client', async () => {
    await page.goto(`${host.url}#/settings?panel=data`);
    await page.getByRole('button', { name: 'Clients CSV' }).click();
    const notice = page.getByText(/^Exported 8 rows to /);
    await notice.waitFor();
    exported = await readFile((await notice.textContent()).replace(/^Exported 8 rows to /, ''), 'utf8');

    await validateThroughWizard(page, host, { type: 'clients', name: 'clients.csv', text: exported });
    await validation().getByText('Nothing new to import').waitFor();
    await validation().getByText('8 clients the shop already holds are skipped.').waitFor();
    assert.equal(await held().getByRole('heading').textContent(), '8 rows name clients the shop already holds');
    assert.deepEqual(
      await held().getByRole('listitem').allTextContents(),
      shopClients.map((client, index) => `CSV row ${index + 2}${heldSentence(client)}Add`),
    );

    // One radio group: the arrow keys move the choice, and the rows are checked again for it.
    const skip = held().getByRole('radio', { name: 'Skip these rows' });
    assert.equal(await skip.isChecked(), true);
    await skip.focus();
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedName(page), 'Add them as new clients');
    await validation().getByText('All 8 source rows can be imported').waitFor();
    await shootEachWindowSize('add');
    await page.keyboard.press('ArrowUp');
    assert.equal(await focusedName(page), 'Skip these rows');
    await validation().getByText('Nothing new to import').waitFor();
    await shootEachWindowSize('skip');

    await importValidated(0);
    assert.deepEqual(
      await outcomes(),
      shopClients.map((client, index) => [index + 2, 'Skipped', heldSentence(client)]),
    );
    assert.deepEqual(
      await clientsNamed(),
      shopClients.map(([first, last]) => ({ name: `${first} ${last}`, copies: 1 })),
    );
    assert.deepEqual(await lastRun(), { source_row_count: 8, imported_row_count: 0, skipped_row_count: 8 });
  });

  it('adds the new half of an overlapping file and skips the held half, or adds both halves, as chosen', async () => {
    const newcomers = [
      ['Ivy', 'Irwin', '(541) 555-0201', 'ivy@example.com'],
      ['Jon', 'Judd', '(541) 555-0202', ''],
      // Another Ada Abbott: the same name, but neither her phone nor her e-mail.
      ['Ada', 'Abbott', '(541) 555-0203', 'ada.two@example.com'],
      ['Kim', 'Kerr', '(541) 555-0204', 'kim@example.com'],
    ];
    const afterSkipping = await importOverlapping('old-system-1.csv', [0, 1, 2, 3], newcomers, 'skip');
    assert.deepEqual(await outcomes(), [
      ...shopClients.slice(0, 4).map((client, index) => [index + 2, 'Skipped', heldSentence(client)]),
      ...[6, 7, 8, 9].map((row) => [row, 'Imported', 'New client added.']),
    ]);
    assert.deepEqual(afterSkipping, {
      'Ada Abbott': 2,
      'Ben Barker': 1,
      'Cleo Castro': 1,
      'Dev Doyle': 1,
      'Eli Eaton': 1,
      'Fay Fisher': 1,
      'Gus Greer': 1,
      'Hal Hurst': 1,
      'Ivy Irwin': 1,
      'Jon Judd': 1,
      'Kim Kerr': 1,
    });
    assert.deepEqual(await lastRun(), { source_row_count: 8, imported_row_count: 4, skipped_row_count: 4 });

    // The other half of the shop's clients with four more new people, every row added.
    const more = [
      ['Lu', 'Lamb', '(541) 555-0301', ''],
      ['Mo', 'Mills', '(541) 555-0302', 'mo@example.com'],
      ['Ned', 'Nash', '(541) 555-0303', ''],
      ['Oz', 'Orr', '(541) 555-0304', 'oz@example.com'],
    ];
    const afterAdding = await importOverlapping('old-system-2.csv', [4, 5, 6, 7], more, 'add');
    assert.deepEqual(
      (await outcomes()).slice(0, 4),
      shopClients.slice(4).map((client, index) => [index + 2, 'Imported', `New client added. ${heldSentence(client)}`]),
    );
    assert.deepEqual(afterAdding, {
      ...afterSkipping,
      'Eli Eaton': 2,
      'Fay Fisher': 2,
      'Gus Greer': 2,
      'Hal Hurst': 2,
      'Lu Lamb': 1,
      'Mo Mills': 1,
      'Ned Nash': 1,
      'Oz Orr': 1,
    });
    assert.deepEqual(await lastRun(), { source_row_count: 8, imported_row_count: 8, skipped_row_count: 0 });
    assert.deepEqual(problems, []);
  });

  it('adds the one newcomer of a held name and phone on its own, and skips the copies', async () => {
    // Dev Doyle's son shares his name and the household phone: only the person can tell him from a copy.
    const son = ['Dev', 'Doyle', '(541) 555-0104', 'dev.junior@example.com'];
    const before = Object.fromEntries((await clientsNamed()).map(({ name, copies }) => [name, copies]));
    const text = overlappingFile(exported, [1, 2], [son]);
    await validateThroughWizard(page, host, { type: 'clients', name: 'old-system-3.csv', text });
    await validation().getByText('Nothing new to import').waitFor();
    await validation().getByText('3 clients the shop already holds are skipped.').waitFor();
    const addSon = held().getByRole('checkbox', { name: 'Add CSV row 4 as a new client' });
    await addSon.check();
    await validation().getByText('1 source row can be imported').waitFor();
    await validation().getByText('2 clients the shop already holds are skipped.').waitFor();
    assert.equal(await held().getByRole('checkbox', { name: 'Add CSV row 2 as a new client' }).isChecked(), false);

    await importValidated(1, async () => {
      await page.getByText('Skipped as already held, not imported: CSV rows 2 and 3.').waitFor();
      const received = page.getByRole('group', { name: 'Records as they will be imported into Tolvane' });
      assert.deepEqual(await received.getByRole('rowheader').allTextContents(), ['4']);
    });
    assert.deepEqual(await outcomes(), [
      [2, 'Skipped', heldSentence(shopClients[1])],
      [3, 'Skipped', heldSentence(shopClients[2])],
      [4, 'Imported', `New client added. ${heldSentence(shopClients[3])}`],
    ]);
    const after = Object.fromEntries((await clientsNamed()).map(({ name, copies }) => [name, copies]));
    assert.deepEqual(after, { ...before, 'Dev Doyle': before['Dev Doyle'] + 1 });
    assert.deepEqual(
      await storedRows(host, "SELECT email FROM clients WHERE first_name='Dev' AND last_name='Doyle' ORDER BY id"),
      [{ email: 'dev@example.com' }, { email: 'dev.junior@example.com' }],
    );
    assert.deepEqual(await lastRun(), { source_row_count: 3, imported_row_count: 1, skipped_row_count: 2 });
    assert.deepEqual(problems, []);
  });
});
