// The backup cards in a plain browser: the demo runtime adapter simulates
// every backup with its own wording and the automatic-backup preferences are
// never shown as active.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('backups in demo mode', { timeout: 120_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;

  const card = (title) => page.getByRole('region', { name: title });

  before(async () => {
    ({ page, problems } = await shop.open('/settings?panel=backups'));
    await card('Protect today’s shop data').waitFor();
  });

  it('says the actions are simulations and that automatic backups are not active', async () => {
    const hero = card('Protect today’s shop data');
    await hero.getByText('Demo backup adapter — no files are changed').waitFor();
    await hero.getByText('Actions below are safe simulations, not real backups.').waitFor();
    await card('Automatic backups').getByText('Not active on this computer').waitFor();
    await card('Backup history').getByText('No backup history yet').waitFor();

    for (const theme of ['light', 'dark']) {
      await page.evaluate((value) => {
        document.documentElement.dataset.theme = value;
      }, theme);
      await page.screenshot({ path: join(resultsDir, `settings-backups-demo-${theme}.png`) });
    }
    await page.evaluate(() => {
      document.documentElement.dataset.theme = 'light';
    });
  });

  it('simulates a manual backup and lists it at the shop clock', async () => {
    await page.getByRole('button', { name: 'Create Backup Now' }).click();
    await card('Protect today’s shop data')
      .getByRole('status')
      .getByText('Demo completed: Demo-Tolvane-2025-03-12-1.tolvane-backup. No archive was written.')
      .waitFor();
    const row = card('Backup history').getByRole('row').nth(1);
    assert.deepEqual(await row.getByRole('cell').allTextContents(), [
      'Mar 12, 2025, 3:30 PM',
      'Manual',
      'completed',
      '2.29 MB',
      'v3',
    ]);

    await page.getByRole('button', { name: 'Open Backup Folder' }).click();
    await page.getByText('Demo Mode has no folder to open; installed Tolvane will open it here.').waitFor();
    await page.getByRole('button', { name: 'Dismiss backup message' }).click();
    await page.getByText('Demo Mode has no folder to open; installed Tolvane will open it here.').waitFor({ state: 'detached' });
  });

  it('refuses 1 and 366 generations and saves 2 and 365', async () => {
    const schedule = card('Automatic backups');
    const generations = schedule.getByLabel('Historical generations to keep');
    const save = schedule.getByRole('button', { name: 'Save backup preferences' });
    const hero = card('Protect today’s shop data');

    for (const refused of ['1', '366']) {
      await generations.fill(refused);
      await schedule.getByText('Changes not saved').waitFor();
      await save.click();
      assert.equal(await hero.getByRole('alert').textContent(), 'Backup generations must be a whole number from 2 to 365.');
    }

    await schedule.getByLabel('Automatic schedule').selectOption({ label: 'Daily + on exit' });
    for (const accepted of ['2', '365']) {
      await generations.fill(accepted);
      await save.click();
      // The settings live in the page's own store, so the save is kept; automatic backups stay off in a browser.
      await hero.getByText('Backup preferences saved to this computer.').waitFor();
      await schedule.getByText('Not active on this computer').waitFor();
      assert.equal(await hero.getByRole('alert').count(), 0);
      assert.equal(await generations.inputValue(), accepted);
    }
    assert.equal(await schedule.getByLabel('Automatic schedule').inputValue(), 'daily_and_on_exit');
    assert.deepEqual(problems, []);
  });
});
