// Restores cut short by a crash, against the real back end: one in the
// middle of its swap, whose next start puts the shop data from before it
// back, and one during its safety backup, before it replaced anything. The
// home screen says which until the person dismisses it.
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { openShop } from './shopRecords.mjs';
import { callCommand, startTestHost } from './testHost.mjs';

const rollbackFolder = '.tolvane-restore-rollback-Ab12Cd';
const undone =
  'A restore was cut short the last time Tolvane ran, so Tolvane put back the shop data from before it. Nothing ' +
  'from that backup was restored; restore it again if you still need it.';
const notDone =
  'A restore was cut short the last time Tolvane ran, before it had replaced anything: the shop data is as it was ' +
  'before the restore. Nothing from that backup was restored; restore it again if you still need it.';

/** The shop page of a test host started on a data folder `prepareData` left as a crash did, for the suite it is called in. */
function shopStartedAfter(prepareData) {
  const shop = {};
  let browser;
  before(async () => {
    shop.host = await startTestHost({ prepareData });
    await openShop(shop.host);
    browser = await launchChromium();
    ({ page: shop.page, problems: shop.problems } = await openShopPage(browser));
  });
  after(async () => {
    await browser?.close();
    await shop.host?.stop();
  });
  return shop;
}

describe('a restore cut short and undone at the next start', { timeout: 180_000 }, () => {
  // The swap had set the live data aside and not yet committed when the computer stopped.
  const shop = shopStartedAfter(async (dataDir) => {
    await mkdir(join(dataDir, rollbackFolder), { recursive: true });
    await writeFile(
      join(dataDir, '.tolvane-restore-journal'),
      `Tolvane restore journal 1\nstate swapping\nrollback-folder ${rollbackFolder}\nlive-attachments absent\n`,
    );
  });

  it('is told on the home screen until it is dismissed', async () => {
    const { host, page, problems } = shop;
    assert.equal((await callCommand(host, 'runtime_information')).value.restoreRolledBack, true);
    await page.goto(`${host.url}#/`);
    const notice = page.getByRole('region', { name: 'Restore undone' });
    await notice.getByText(undone).waitFor();

    await notice.getByRole('button', { name: 'Open backups' }).click();
    await page.getByRole('region', { name: 'Protect today’s shop data' }).waitFor();
    await page.goBack();
    await notice.getByRole('button', { name: 'Dismiss' }).click();
    await notice.waitFor({ state: 'detached' });
    assert.deepEqual(problems, []);
  });
});

describe('a restore cut short before its swap', { timeout: 180_000 }, () => {
  // The restore had staged its archive and was writing its safety backup when the computer stopped.
  const shop = shopStartedAfter(async (dataDir) => {
    await mkdir(join(dataDir, '.tolvane-restore-stage-Ab12Cd', 'attachments'), { recursive: true });
  });

  it('is told on the home screen as a restore that did not happen', async () => {
    const { host, page, problems } = shop;
    const information = (await callCommand(host, 'runtime_information')).value;
    assert.equal(information.restoreStoppedBeforeSwap, true);
    assert.equal(information.restoreRolledBack, false);
    await page.goto(`${host.url}#/`);
    const notice = page.getByRole('region', { name: 'Restore not done' });
    await notice.getByText(notDone).waitFor();
    await notice.getByRole('button', { name: 'Dismiss' }).click();
    await notice.waitFor({ state: 'detached' });
    assert.deepEqual(problems, []);
  });
});
