// The Clients screen in a plain browser over the demo shop: the create refused
// and a client named with markup shown as text, the phone editor's rules and a
// number removed only after its confirmation, archiving, and a pet put on the
// waitlist from the record and then found in the schedule's waitlist.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { focusedName, namesAlongTab } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('the Clients screen in demo mode', { timeout: 300_000 }, () => {
  const shop = demoShopSuite();

  const record = (page) => page.getByRole('region', { name: 'Client records' });
  const search = (page) => page.getByRole('searchbox', { name: 'Search clients' });
  const phones = (page) => page.getByRole('region', { name: 'Phone numbers' });

  /** The demo shop's Clients screen with one client's record open, found by the last name. */
  async function openClient(firstName, lastName, colorScheme = 'light') {
    const { page, problems, context } = await shop.open('/clients', { colorScheme });
    await search(page).fill(lastName);
    const results = page.getByRole('region', { name: 'Client search results' });
    await results.getByRole('button', { name: new RegExp(`^${firstName} ${lastName}`) }).click();
    // The record's title carries a preferred name between the two when one is recorded.
    await record(page).getByRole('heading', { level: 2, name: new RegExp(`^${firstName} .*${lastName}$`) }).waitFor();
    return { page, problems, context };
  }
  // Ben Okonkwo has one number; Amelia Hartwell two, and the pets Biscuit and Pepper.
  const openBen = (colorScheme) => openClient('Ben', 'Okonkwo', colorScheme);
  const openAmelia = (colorScheme) => openClient('Amelia', 'Hartwell', colorScheme);

  it('refuses an empty client, starts in the shop’s state, and shows a name written as markup as plain text', async () => {
    const { page, problems, context } = await shop.open('/clients?action=new');
    const drawer = page.getByRole('dialog', { name: 'New client' });
    // The demo shop is in Oregon.
    assert.equal(await drawer.getByLabel('State').inputValue(), 'OR');
    await drawer.getByRole('button', { name: 'Create client' }).click();
    await drawer.getByRole('alert').getByText("Enter the client's first name, last name, or preferred name.").waitFor();

    const markup = '<img src=x onerror="window.__injected = true">';
    await drawer.getByLabel('First name').fill(markup);
    await drawer.getByLabel('Last name').fill('Tester');
    await drawer.getByLabel('Primary phone').fill('(541) 555-0199');
    await drawer.getByRole('button', { name: 'Create client' }).click();
    await drawer.waitFor({ state: 'detached' });
    await record(page).getByRole('heading', { level: 2, name: `${markup} Tester` }).waitFor();
    assert.equal(await search(page).inputValue(), `${markup} Tester`);
    assert.equal(await page.locator('img').count(), 0);
    assert.equal(await page.evaluate(() => window.__injected), undefined);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps the phone editor’s texting rules, guards a lone number, and removes one only after the confirmation', async () => {
    const { page, problems, context } = await openBen();
    const panel = phones(page);
    const lone = panel.getByRole('button', { name: 'Remove Mobile' });
    assert.ok(await lone.isDisabled());

    await panel.getByRole('button', { name: 'Add number' }).click();
    assert.equal(await panel.getByLabel('Name this number').inputValue(), 'Mobile');
    await panel.getByLabel('Name this number').fill('Mom');
    const number = panel.getByLabel('Phone number');
    assert.ok(await panel.getByRole('button', { name: 'Add phone number' }).isDisabled());
    await number.fill('5415550140');
    await number.blur();
    assert.equal(await number.inputValue(), '(541) 555-0140');

    const box = (name) => panel.getByRole('checkbox', { name });
    const states = async () =>
      Promise.all(['Can receive texts', 'Gets pickup texts', 'Do not text'].map((name) => box(name).isChecked()));
    await box('Do not text').check();
    await box('Gets pickup texts').check();
    assert.deepEqual(await states(), [true, true, false]);
    await box('Do not text').check();
    assert.deepEqual(await states(), [true, false, true]);
    await box('Do not text').uncheck();
    await box('Gets pickup texts').check();
    await box('Can receive texts').uncheck();
    assert.deepEqual(await states(), [false, false, false]);
    await box('Gets pickup texts').check();
    assert.deepEqual(await states(), [true, true, false]);
    await panel.getByRole('button', { name: 'Add phone number' }).click();

    const mom = panel.getByRole('listitem').filter({ hasText: 'Mom' });
    await mom.getByText('Pickup texts', { exact: true }).waitFor();
    assert.equal(await mom.getByRole('link').getAttribute('href'), 'tel:+15415550140');
    assert.ok(await lone.isEnabled());
    await page.screenshot({ path: join(resultsDir, 'client-record-phones-light.png'), fullPage: true });

    // The card holds the focus on its safe choice; Escape keeps the number.
    await panel.getByRole('button', { name: 'Remove Mom' }).click();
    const card = page.getByRole('dialog', { name: 'Remove Mom?' });
    await card.getByText('Mom · (541) 555-0140 will be removed from Ben Okonkwo’s phone numbers', { exact: false }).waitFor();
    assert.deepEqual(await namesAlongTab(page, 3), ['Keep number', 'Remove number', 'Close', 'Keep number']);
    await page.keyboard.press('Escape');
    await card.waitFor({ state: 'detached' });
    assert.equal(await focusedName(page), 'Remove Mom');
    await mom.waitFor();

    await panel.getByRole('button', { name: 'Remove Mom' }).click();
    await card.getByRole('button', { name: 'Remove number' }).click();
    await mom.waitFor({ state: 'detached' });
    assert.ok(await lone.isDisabled());
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('archives a client after the confirmation and keeps it in view with "Show archived" on', async () => {
    const { page, problems, context } = await openBen();
    await record(page).getByRole('button', { name: 'Archive', exact: true }).click();
    const drawer = page.getByRole('dialog', { name: 'Archive Ben Okonkwo?' });
    await drawer.getByText('This removes the client from normal searches without deleting business history.').waitFor();
    await drawer.getByRole('button', { name: 'Keep active' }).click();
    await drawer.waitFor({ state: 'detached' });

    await record(page).getByRole('button', { name: 'Archive', exact: true }).click();
    await drawer.getByRole('button', { name: 'Archive client' }).click();
    await drawer.waitFor({ state: 'detached' });
    assert.ok(await page.getByRole('checkbox', { name: 'Show archived' }).isChecked());
    await page.getByRole('button', { name: /^Ben Okonkwo.*Archived$/ }).waitFor();
    assert.equal(await record(page).getByRole('button', { name: 'Archive', exact: true }).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('adds a pet to the waitlist from the record, the repository refusing an end before the start first', async () => {
    const { page, problems, context } = await openAmelia();
    await record(page).getByRole('button', { name: 'Add to waitlist' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add to waitlist' });
    await dialog.getByLabel('Pet').selectOption({ label: 'Pepper' });
    await dialog.getByRole('checkbox', { name: 'Full Groom' }).check();
    await dialog.getByRole('checkbox', { name: 'Tuesday' }).check();
    await dialog.getByLabel('Preferred start time').fill('10am');
    await dialog.getByLabel('Preferred end time').fill('0900');
    await dialog.getByLabel('Priority').fill('5');
    await dialog.getByLabel('Notes').fill('Any Tuesday morning');
    await dialog.getByRole('button', { name: 'Add to waitlist' }).click();
    await dialog.getByRole('alert').getByText('The preferred end time must be after the start time.').waitFor();

    await dialog.getByLabel('Preferred end time').fill('12pm');
    await dialog.getByRole('button', { name: 'Add to waitlist' }).click();
    await dialog.waitFor({ state: 'detached' });
    await record(page).getByRole('status').getByText('Pepper is on the waitlist.').waitFor();

    await page.getByRole('link', { name: 'Schedule' }).click();
    await page.getByRole('button', { name: 'Waitlist', exact: true }).click();
    const entry = page.getByRole('dialog', { name: 'Waitlist' }).getByRole('listitem', { name: 'Pepper' });
    await entry.getByText('Amelia Hartwell · priority 5 · prefers Tue').waitFor();
    await entry.getByText('Any Tuesday morning').waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('reaches the controls by keyboard: Escape empties the search, and the drawer holds the focus and gives it back', async () => {
    const { page, problems, context } = await openBen();
    const box = search(page);
    await box.focus();
    await page.getByText('ESC', { exact: true }).waitFor();
    await page.keyboard.press('Escape');
    assert.equal(await box.inputValue(), '');
    assert.deepEqual(await namesAlongTab(page, 1), ['Search clients', 'Show archived']);

    await page.getByRole('button', { name: 'New Client' }).focus();
    await page.keyboard.press('Enter');
    const drawer = page.getByRole('dialog', { name: 'New client' });
    await drawer.waitFor();
    // From the drawer itself round to its close button again: the focus never leaves it.
    const names = await namesAlongTab(page, 17);
    assert.deepEqual(names.slice(1), [
      'Close New client',
      'First name *',
      'Last name *',
      'Preferred name',
      'Primary phone *',
      'Alternate phone',
      'Email',
      'Preferred contact',
      'Emergency contact',
      'Street',
      'City',
      'State',
      'ZIP code',
      'Notes for staff',
      'Cancel',
      'Create client',
      'Close New client',
    ]);
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
    assert.equal(await focusedName(page), 'New Client');
    assert.deepEqual(problems, []);
    await context.close();
  });

  for (const colorScheme of ['light', 'dark']) {
    it(`shows a client record with its numbers in the ${colorScheme} theme`, async () => {
      const { page, context } = await openAmelia(colorScheme);
      await phones(page).getByText('Alternate', { exact: true }).waitFor();
      await phones(page).getByRole('button', { name: 'Add number' }).click();
      await page.screenshot({ path: join(resultsDir, `client-record-${colorScheme}.png`) });
      await context.close();
    });
  }
});
