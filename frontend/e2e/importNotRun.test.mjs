// An import whose window closed after its pre-import backup, against the real
// back end: the backup is made and the import never sent. The page tells it
// on the dashboard and in the wizard until the person dismisses it, and the
// shop's last import then answers as before.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { shootBothThemes } from './importShots.mjs';
import { openShop } from './shopRecords.mjs';
import { callCommand, callRepository, startTestHost } from './testHost.mjs';

const notRun =
  /^The import of customers\.csv was not run because Tolvane closed after its backup at \d+\/\d+\/\d{4}, \d+:\d\d [AP]M\. The shop is as the backup left it; run the import again\.$/;

describe('an import the window closed on after its backup', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    // What the wizard's "Create backup & import" sends first; the window closes before the import.
    const backup = await callCommand(host, 'create_backup', { kind: 'pre_import', sourceFilename: 'customers.csv' });
    assert.equal(backup.ok, true, backup.error);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('is told on the dashboard and in the wizard until it is dismissed', async () => {
    await page.goto(`${host.url}#/`);
    const notice = page.getByRole('region', { name: 'Import not run' });
    await notice.getByText(notRun).waitFor();
    await shootBothThemes(page, 'import-not-run-dashboard');

    await notice.getByRole('button', { name: 'Open import' }).click();
    await page.getByText(notRun).waitFor();

    await page.goto(`${host.url}#/`);
    await notice.getByRole('button', { name: 'Dismiss' }).click();
    await notice.waitFor({ state: 'detached' });
    assert.equal(await callRepository(host, 'getLastImport'), null);
    await page.reload();
    await page.getByRole('heading', { level: 1 }).waitFor();
    assert.equal(await notice.count(), 0);
    assert.deepEqual(problems, []);
  });
});
