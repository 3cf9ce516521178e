// Blocked time and the waitlist of the schedule in a plain browser over the demo
// shop: a shop closure covers the whole shop, the repository's time check
// reaches the dialog, the empty waitlist points to the client record, and both
// dialogs are driven by keyboard and looked at in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { namesAlongTab } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

const emptyWaitlist = 'No pets are waiting. Add waitlist entries from the client record to track demand for open slots.';

describe('blocked time and the waitlist in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();

  /** A fresh demo shop on the schedule in the given colour scheme. */
  async function openSchedule(colorScheme = 'light') {
    const { page, problems } = await shop.open('/schedule', { colorScheme });
    await page.getByRole('button', { name: 'Add blocked time' }).waitFor();
    return { page, problems };
  }

  async function openBlockDialog(page) {
    await page.getByRole('button', { name: 'Add blocked time' }).click();
    return page.getByRole('dialog', { name: 'Add blocked time' });
  }

  it('locks "Applies to" on the whole shop for a closure and reports the block added', async () => {
    const { page, problems } = await openSchedule();
    const dialog = await openBlockDialog(page);
    const appliesTo = dialog.getByLabel('Applies to');
    await appliesTo.selectOption({ label: 'Maren' });
    await dialog.getByLabel('Type').selectOption({ label: 'Shop closure' });
    assert.ok(await appliesTo.isDisabled());
    assert.equal(await appliesTo.inputValue(), '');
    assert.equal(await appliesTo.evaluate((select) => select.selectedOptions[0].textContent), 'Whole shop');

    await dialog.getByRole('button', { name: 'Block time' }).click();
    await page.getByRole('status').getByText('Blocked time added to the schedule.').waitFor();
    assert.equal(await dialog.count(), 0);
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('keeps the dialog open on the repository\'s refusal of a block that ends before it starts', async () => {
    const { page, problems } = await openSchedule();
    const dialog = await openBlockDialog(page);
    await dialog.getByLabel('Type').selectOption({ label: 'Vacation' });
    await dialog.getByLabel('From date').fill('3/14/2025');
    await dialog.getByLabel('From time').fill('9am');
    await dialog.getByLabel('Until date').fill('03132025');
    await dialog.getByLabel('Until time').fill('5 pm');
    await dialog.getByRole('button', { name: 'Block time' }).click();
    await dialog.getByRole('alert').getByText('Block end time must be after its start time.').waitFor();
    assert.equal(await page.getByText('Blocked time added to the schedule.').count(), 0);
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('reaches every control of the block dialog with Tab, skipping "Applies to" for a closure', async () => {
    const { page, problems } = await openSchedule();
    const opener = page.getByRole('button', { name: 'Add blocked time' });
    await opener.focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Add blocked time' });
    await dialog.waitFor();
    const moments = ['From date', 'From time', 'Until date', 'Until time'];
    const controls = ['Applies to', 'Type', 'Title', 'Note', ...moments, 'Cancel', 'Block time', 'Close'];
    assert.deepEqual(await namesAlongTab(page, controls.length), [...controls, 'Applies to']);

    await dialog.getByLabel('Type').selectOption({ label: 'Shop closure' });
    await dialog.getByLabel('Type').focus();
    assert.deepEqual(await namesAlongTab(page, controls.length - 1), [...controls.slice(1), 'Type']);

    await page.keyboard.press('Escape');
    assert.equal(await dialog.count(), 0);
    assert.ok(await opener.evaluate((element) => element === document.activeElement));
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('shows the empty waitlist text', async () => {
    const { page, problems } = await openSchedule();
    await page.getByRole('button', { name: 'Waitlist', exact: true }).click();
    const waitlist = page.getByRole('dialog', { name: 'Waitlist' });
    await waitlist.getByText(emptyWaitlist).waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  for (const theme of ['light', 'dark']) {
    it(`shows the block dialog and the empty waitlist in the ${theme} theme`, async () => {
      const { page, problems } = await openSchedule(theme);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), theme);
      const dialog = await openBlockDialog(page);
      await dialog.getByLabel('Applies to').selectOption({ label: 'Maren' });
      await dialog.getByLabel('Type').selectOption({ label: 'Break' });
      await dialog.getByLabel('Title').fill('Vet appointment');
      await dialog.getByLabel('Until time').fill('11:00 AM');
      await dialog.getByRole('button', { name: 'Block time' }).click();
      await dialog.getByRole('alert').waitFor();
      await page.screenshot({ path: join(resultsDir, `block-dialog-${theme}.png`) });
      await page.keyboard.press('Escape');

      await page.getByRole('button', { name: 'Waitlist', exact: true }).click();
      await page.getByRole('dialog', { name: 'Waitlist' }).getByText(emptyWaitlist).waitFor();
      await page.screenshot({ path: join(resultsDir, `waitlist-empty-${theme}.png`) });
      assert.deepEqual(problems, []);
      await page.context().close();
    });
  }
});
