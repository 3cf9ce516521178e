// Blocked time and the waitlist against the real back end: entries made through
// the bridge are booked into a lane, marked contacted and removed on the page,
// and what the page sent is read back from the shop database file itself.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { launchChromium, namesAlongTab, openShopPage } from './browser.mjs';
import { addGroomers, addHouseholds, addService, openShop, threeHouseholds } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

const screenshots = new URL('../test-results/', import.meta.url);

describe('blocked time and the waitlist against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let context;
  let page;
  let problems;
  const groomers = {};
  const pets = {};
  const entries = {};
  let bookedStart;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    Object.assign(groomers, await addGroomers(host, [
      ['Maya', 'Lopez'],
      ['Theo', 'Park'],
    ]));
    const bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
    Object.assign(pets, await addHouseholds(host, threeHouseholds));
    const add = (petName, change) =>
      callRepository(host, 'addWaitlistEntry', [
        { clientId: pets[petName].clientId, petId: pets[petName].id, serviceIds: [bath.id], ...change },
      ]);
    // Honey has no preferred groomer and no note or end date: the fields native answers leave out.
    entries.Honey = await add('Honey', { priority: 2 });
    entries.Pepper = await add('Pepper', { priority: 1, preferredGroomerId: groomers.Theo.id, preferredWeekdays: [1, 4], notes: 'Mornings only' });
    entries.Biscuit = await add('Biscuit', { priority: 0 });

    browser = await launchChromium();
    ({ page, problems, context } = await openShopPage(browser));
    await page.goto(`${host.url}#/schedule`);
    await page.getByRole('button', { name: 'Waitlist', exact: true }).waitFor();
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const waitlist = () => page.getByRole('dialog', { name: 'Waitlist' });
  const row = (petName) => waitlist().getByRole('listitem', { name: petName });

  async function screenshotBothThemes(name) {
    await mkdir(screenshots, { recursive: true });
    const applyTheme = (theme) => page.evaluate((value) => (document.documentElement.dataset.theme = value), theme);
    for (const theme of ['light', 'dark']) {
      await applyTheme(theme);
      await page.screenshot({ path: new URL(`${name}-${theme}.png`, screenshots).pathname });
    }
    await applyTheme('light');
  }

  it('lists the entries by priority with their owners, weekday and note', async () => {
    await page.getByRole('button', { name: 'Waitlist', exact: true }).click();
    await row('Honey').getByText('Jasper Quinlan · priority 2').waitFor();
    await row('Pepper').getByText('Rosa Delgado · priority 1 · prefers Mon').waitFor();
    await row('Pepper').getByText('Mornings only').waitFor();
    const order = await waitlist().getByRole('listitem').evaluateAll((rows) => rows.map((item) => item.querySelector('strong').textContent));
    assert.deepEqual(order, ['Honey', 'Pepper', 'Biscuit']);
    await screenshotBothThemes('waitlist');
  });

  it('reaches every control of the list, the booking form and the removal card with Tab', async () => {
    const rowActions = ['Mark contacted', 'Remove from waitlist', 'Book'];
    // The list opens with the focus on the dialog itself.
    assert.deepEqual((await namesAlongTab(page, 10)).slice(1), ['Close', ...rowActions, ...rowActions, ...rowActions]);

    // Biscuit's removal: the safe choice holds the focus, and Escape keeps the entry and the list.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    const confirmation = page.getByRole('dialog', { name: 'Remove from waitlist?' });
    await confirmation.waitFor();
    assert.deepEqual(await namesAlongTab(page, 3), ['Keep on waitlist', 'Remove from waitlist', 'Close', 'Keep on waitlist']);
    await page.keyboard.press('Escape');
    await row('Biscuit').waitFor();
    assert.equal(await confirmation.count(), 0);

    await row('Honey').getByRole('button', { name: 'Book' }).focus();
    await page.keyboard.press('Enter');
    await waitlist().getByRole('heading', { name: 'Book Honey for Jasper Quinlan' }).waitFor();
    assert.deepEqual((await namesAlongTab(page, 20)).slice(0, 7), [
      'Visit date',
      'Visit time',
      'Groomer *',
      'Back to list',
      'Book from waitlist',
      'Close',
      'Visit date',
    ]);
    await waitlist().getByRole('button', { name: 'Back to list' }).click();
  });

  it('refuses to book an entry with no preferred groomer until a groomer is chosen, then books it into that lane', async () => {
    await row('Honey').getByRole('button', { name: 'Book' }).click();
    await waitlist().getByRole('heading', { name: 'Book Honey for Jasper Quinlan' }).waitFor();
    const groomer = waitlist().getByLabel('Groomer');
    assert.equal(await groomer.inputValue(), '');
    assert.equal(await groomer.getByRole('option', { name: 'Preferred groomer (if available)' }).count(), 0);
    // The form offers tomorrow at 09:00, the computer's time.
    assert.equal(await waitlist().getByLabel('Visit time').inputValue(), '9:00 AM');
    const [month, day, year] = (await waitlist().getByLabel('Visit date').inputValue()).split('/').map(Number);
    bookedStart = await page.evaluate(([y, m, d]) => new Date(y, m - 1, d, 9).getTime(), [year, month, day]);
    await waitlist().getByRole('button', { name: 'Book from waitlist' }).click();
    await waitlist().getByRole('alert').getByText('Choose the groomer whose lane this visit goes in.').waitFor();
    assert.deepEqual(await storedRows(host, "SELECT status FROM waitlist_entries WHERE status = 'booked'"), []);
    await screenshotBothThemes('waitlist-booking');

    await groomer.selectOption({ label: 'Maya' });
    await waitlist().getByRole('button', { name: 'Book from waitlist' }).click();
    await waitlist().getByRole('status').getByText(/^Honey booked for [A-Z][a-z]{2} \d{1,2}, 9:00 AM\.$/).waitFor();
    await row('Honey').waitFor({ state: 'detached' });
  });

  it('marks an entry contacted and removes one only after the confirmation', async () => {
    await row('Pepper').getByRole('button', { name: 'Mark contacted' }).click();
    await waitlist().getByText('Pepper marked contacted.').waitFor();
    await row('Pepper').getByText('Contacted', { exact: true }).waitFor();
    assert.equal(await row('Pepper').getByRole('button', { name: 'Mark contacted' }).count(), 0);

    await row('Biscuit').getByRole('button', { name: 'Remove from waitlist' }).click();
    const confirmation = page.getByRole('dialog', { name: 'Remove from waitlist?' });
    await confirmation.getByRole('button', { name: 'Keep on waitlist' }).click();
    await row('Biscuit').waitFor();
    await row('Biscuit').getByRole('button', { name: 'Remove from waitlist' }).click();
    await confirmation.getByRole('button', { name: 'Remove from waitlist' }).click();
    await waitlist().getByText('Biscuit removed from the waitlist.').waitFor();
    await row('Biscuit').waitFor({ state: 'detached' });
    await waitlist().getByRole('button', { name: 'Close' }).click();

    // Honey's visit sits in Maya's lane of tomorrow's book.
    await page.getByRole('button', { name: 'Next date' }).click();
    await page.getByRole('region', { name: 'Maya' }).getByRole('button', { name: '9:00 AM Honey, Jasper, Scheduled' }).waitFor();
    assert.equal(await page.getByRole('region', { name: 'Theo' }).getByRole('button', { name: /Honey/ }).count(), 0);
  });

  it('stores a groomer\'s break from the block dialog', async () => {
    await page.getByRole('button', { name: 'Add blocked time' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add blocked time' });
    await dialog.getByLabel('Applies to').selectOption({ label: 'Theo' });
    await dialog.getByLabel('Type').selectOption({ label: 'Break' });
    await dialog.getByLabel('From date').fill('06/04/2030');
    await dialog.getByLabel('From time').fill('12pm');
    await dialog.getByLabel('Until date').fill('6/4/2030');
    await dialog.getByLabel('Until time').fill('12:30 pm');
    await dialog.getByRole('button', { name: 'Block time' }).click();
    await page.getByText('Blocked time added to the schedule.').waitFor();
    await dialog.waitFor({ state: 'detached' });
  });

  it('leaves the booked, contacted and cancelled entries, the visit in its lane and the block in the database', async () => {
    const stored = await storedRows(
      host,
      'SELECT p.name AS pet, w.status, w.contacted_at IS NOT NULL AS contacted, g.public_id AS groomer, ' +
        'a.starts_at AS startsAt, a.booking_source AS source ' +
        'FROM waitlist_entries w JOIN pets p ON p.id = w.pet_id LEFT JOIN appointments a ON a.id = w.booked_appointment_id ' +
        'LEFT JOIN staff g ON g.id = a.groomer_id ORDER BY p.name',
    );
    assert.deepEqual(stored, [
      { pet: 'Biscuit', status: 'cancelled', contacted: 0, groomer: null, startsAt: null, source: null },
      {
        pet: 'Honey',
        status: 'booked',
        contacted: 0,
        groomer: groomers.Maya.id,
        startsAt: bookedStart,
        source: 'waitlist',
      },
      { pet: 'Pepper', status: 'contacted', contacted: 1, groomer: null, startsAt: null, source: null },
    ]);
    const blocks = await storedRows(
      host,
      'SELECT s.public_id AS staff, b.block_type AS type, b.title, b.starts_at AS startsAt, b.ends_at AS endsAt ' +
        'FROM schedule_blocks b LEFT JOIN staff s ON s.id = b.staff_id',
    );
    assert.deepEqual(blocks, [
      {
        staff: groomers.Theo.id,
        type: 'break',
        title: 'break',
        startsAt: Date.parse('2030-06-04T17:00:00.000Z'),
        endsAt: Date.parse('2030-06-04T17:30:00.000Z'),
      },
    ]);
    assert.deepEqual(problems, []);
  });
});
