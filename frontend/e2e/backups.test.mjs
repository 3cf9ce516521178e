// Backups end to end against the real back end: a backup made from Settings
// lands in the data folder's backups folder and in the history; a restore
// chosen through the file dialog and confirmed with the tick and RESTORE keeps
// a safety backup and, once restarted, opens the restored shop with no one
// signed in. A photo edited since Tolvane stored it is backed up as found and
// named, and a backup that failed shows in the history in a person's words.
// Started by keyboard, a backup keeps the focus on its progress while it runs
// and leaves it on its outcome, so the next Enter starts no second one.
import assert from 'node:assert/strict';
import { access, appendFile, mkdir, readdir, rename, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage, resultsDir, windowSizes } from './browser.mjs';
import { pressByKeyboard, settledFocus } from './keyboardFocus.mjs';
import { pictureFolder } from './pictures.mjs';
import { addHouseholds, blankAddress, openShop } from './shopRecords.mjs';
import { callCommand, callRepository, queueDialogAnswers, startTestHost } from './testHost.mjs';

const ownerPin = '8642';

describe('backups against the native test host', { timeout: 180_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let backupFolder;
  let archivePath;

  const backupsPanel = () => page.getByRole('region', { name: 'Protect today’s shop data' });

  async function openBackups() {
    await page.goto('about:blank');
    await page.goto(`${host.url}#/settings?panel=backups`);
    await backupsPanel().waitFor();
  }

  const clientNames = async () =>
    (await callRepository(host, 'searchClients', ['', { pageSize: 50 }])).items.map((client) => client.lastName);

  before(async () => {
    await mkdir(resultsDir, { recursive: true });
    host = await startTestHost();
    await openShop(host);
    const owner = await callRepository(host, 'createStaff', [{ firstName: 'Olga', lastName: 'Ortiz', role: 'owner_admin' }]);
    await callRepository(host, 'setStaffPin', [owner.id, ownerPin]);
    await callRepository(host, 'createClient', [
      { firstName: 'Bella', lastName: 'Marchetti', primaryPhone: '555-201-3344', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    const information = await callCommand(host, 'runtime_information');
    backupFolder = information.value.backup_directory ?? information.value.backupDirectory;
    assert.equal(dirname(backupFolder), host.dataDir);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('makes a manual backup into the backups folder and lists it', async () => {
    await openBackups();
    await page.getByText('No backup history yet').waitFor();
    await page.getByRole('button', { name: 'Create Backup Now' }).click();

    const notice = backupsPanel().getByRole('status').filter({ hasText: /^Backup created: / });
    await notice.waitFor();
    archivePath = (await notice.textContent()).replace('Backup created: ', '');
    assert.equal(dirname(archivePath), backupFolder);
    assert.match(archivePath, /\.tolvane-backup$/);
    await access(archivePath);

    const history = page.getByRole('table', { name: 'Tolvane backup history' });
    const rows = history.getByRole('row');
    await rows.nth(1).waitFor();
    assert.equal(await rows.count(), 2);
    const cells = await rows.nth(1).getByRole('cell').allTextContents();
    assert.deepEqual(cells.slice(1, 3), ['Manual', 'completed']);
    assert.match(cells[3], /^\d+(\.\d+)? (B|KB|MB)$/);
    assert.match(cells[4], /^v\d+$/);
  });

  it('restores the chosen archive behind a tick and RESTORE, then restarts into the restored shop', async () => {
    // Made after the backup: the restore must take it away.
    await callRepository(host, 'createClient', [
      { firstName: 'Hugo', lastName: 'Sandoval', primaryPhone: '555-201-9988', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    assert.deepEqual((await clientNames()).sort(), ['Marchetti', 'Sandoval']);
    assert.equal((await callCommand(host, 'quick_login', { pin: ownerPin })).ok, true);
    assert.equal((await callCommand(host, 'session_status')).value.displayName, 'Olga');

    await openBackups();
    const dialog = page.getByRole('dialog', { name: 'Restore this Tolvane backup?' });
    const chooseArchive = page.getByRole('button', { name: 'Restore Backup' });
    // A first look, left with Escape: nothing changes and the focus is back on the button.
    await queueDialogAnswers(host, [archivePath]);
    await chooseArchive.click();
    await dialog.getByLabel('Type RESTORE to confirm').waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('id')), 'restore-confirmation');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await chooseArchive.evaluate((button) => button === document.activeElement), true);

    await queueDialogAnswers(host, [archivePath]);
    await chooseArchive.click();
    await dialog.waitFor();
    await dialog.getByText(archivePath, { exact: true }).waitFor();
    const confirm = dialog.getByRole('button', { name: 'Restore and restart' });
    await dialog.getByLabel('Type RESTORE to confirm').fill('restore ');
    assert.equal(await confirm.isDisabled(), true);
    await dialog.getByRole('checkbox', { name: 'I understand current data will be replaced after a safety backup is created.' }).check();
    assert.equal(await confirm.isEnabled(), true);

    for (const theme of ['light', 'dark']) {
      await page.evaluate((value) => {
        document.documentElement.dataset.theme = value;
        document.documentElement.style.colorScheme = value;
      }, theme);
      await page.screenshot({ path: join(resultsDir, `settings-backups-restore-${theme}.png`) });
    }
    await page.evaluate(() => {
      document.documentElement.dataset.theme = 'light';
      document.documentElement.style.colorScheme = 'light';
    });
    const dialogBox = await dialog.boundingBox();
    assert.ok(dialogBox.width <= 560, `dialog ${dialogBox.width}px wide`);

    await confirm.click();
    const restart = page.getByRole('alertdialog');
    await restart.waitFor({ timeout: 60_000 });
    const sentence = await restart.locator('p').first().textContent();
    const parsed = /^Restore complete\. Tolvane first protected the previous data in (.+)\. Restart Tolvane before resuming work\.$/.exec(sentence);
    assert.ok(parsed, sentence);
    const safetyBackup = parsed[1];
    assert.equal(dirname(safetyBackup), backupFolder);
    await access(safetyBackup);
    // Nothing of the replaced shop can be used until the restart: the layer
    // covers the window and everything under it is inert.
    await page.screenshot({ path: join(resultsDir, 'settings-backups-restart-light.png') });
    const sidebar = page.getByRole('complementary', { name: 'Primary' });
    assert.equal(await sidebar.evaluate((element) => element.closest('[inert]') !== null), true);
    const box = await sidebar.boundingBox();
    assert.equal(
      await page.evaluate(([x, y]) => document.elementFromPoint(x, y).closest('.restart-required') !== null, [box.x + 20, box.y + 200]),
      true,
    );

    // The sidebar stands under the layer until the reload, so the test waits for the reloaded document.
    const reloaded = page.waitForEvent('load');
    await restart.getByRole('button', { name: 'Restart now' }).click();
    await reloaded;
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();
    assert.equal(await restart.count(), 0);
    assert.deepEqual(await clientNames(), ['Marchetti']);
    assert.deepEqual(await callCommand(host, 'session_status'), { ok: true, value: null });

    // The restored shop's history shows the safety backup the restore wrote.
    await openBackups();
    await page.getByRole('table', { name: 'Tolvane backup history' }).getByRole('row', { name: /Before restore/ }).first().waitFor();
    assert.deepEqual(problems, []);
  });

  it('backs up a photo changed since it was stored, naming it, and tells a failed backup in words', async () => {
    const { Pepper } = await addHouseholds(host, [['Nina', 'Okafor', 'Pepper']]);
    const pictures = await pictureFolder(['photo2.png']);
    await callRepository(host, 'addPetPhoto', [Pepper.id, { path: pictures.path('photo2.png'), isPrimary: true }]);
    await pictures.remove();
    const attachments = join(host.dataDir, 'attachments');
    const stored = (await readdir(attachments, { recursive: true })).filter((name) => name.endsWith('photo2.png'));
    assert.equal(stored.length, 1, stored.join());
    // An image editor saves over it.
    await appendFile(join(attachments, stored[0]), 'edited');

    // A backup that cannot make its folder fails; its row keeps the technical text.
    await rename(backupFolder, `${backupFolder}.away`);
    await writeFile(backupFolder, 'a file where the backups folder belongs');
    await openBackups();
    await page.getByRole('button', { name: 'Create Backup Now' }).click();
    const notCompleted =
      'Tolvane could not complete the backup operation. No data was intentionally discarded. Open the logs folder for technical details.';
    await backupsPanel().getByRole('alert').filter({ hasText: notCompleted }).waitFor();
    const history = page.getByRole('table', { name: 'Tolvane backup history' });
    const rows = history.getByRole('row');
    await rows.filter({ hasText: 'failed' }).first().waitFor();
    assert.equal(await rows.nth(1).getByRole('cell').nth(2).textContent(), `failed${notCompleted}`);
    await rm(backupFolder);
    await rename(`${backupFolder}.away`, backupFolder);

    await page.getByRole('button', { name: 'Create Backup Now' }).click();
    const note = "Pepper's photo ‘photo2.png’ has changed since Tolvane stored it; the backup holds it as it is now.";
    await backupsPanel().getByRole('status').filter({ hasText: `Backed up. ${note}` }).waitFor();

    await rows.filter({ hasText: note }).waitFor();
    assert.equal(await rows.nth(1).getByRole('cell').nth(2).textContent(), `completed${note}`);
    assert.equal(await rows.nth(2).getByRole('cell').nth(2).textContent(), `failed${notCompleted}`);
    const table = await history.textContent();
    assert.doesNotMatch(table, /failed for|SQLite|does not match its database metadata/);

    for (const theme of ['light', 'dark']) {
      await page.evaluate((value) => {
        document.documentElement.dataset.theme = value;
        document.documentElement.style.colorScheme = value;
      }, theme);
      for (const size of windowSizes) {
        await page.setViewportSize(size);
        await history.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(resultsDir, `settings-backups-history-${size.width}-${theme}.png`) });
      }
    }
    assert.deepEqual(problems, []);
  });

  it('keeps the keyboard on the running backup, then on its outcome, so that Enter starts no second backup', async () => {
    await page.setViewportSize({ width: 1024, height: 700 });
    await openBackups();
    const backupsMade = async () => (await callCommand(host, 'list_backups', { limit: 100 })).value.length;
    const backupsBefore = await backupsMade();
    const twoFrames = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    // The backup's request waits here until the focus while it runs has been read.
    let asked = 0;
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route('**/__ipc/create_backup', async (route) => {
      asked += 1;
      await held;
      await route.continue();
    });
    const create = page.getByRole('button', { name: 'Create Backup Now' });
    await pressByKeyboard(page, create);
    // What holds the keyboard, by its role and name.
    const keyboardOn = () =>
      page.evaluate(() => {
        const active = document.activeElement;
        if (active === document.body) return 'the page body';
        const label = active.getAttribute('aria-labelledby');
        const name = (label === null ? active.textContent : document.getElementById(label).textContent).trim();
        return `${active.getAttribute('role') ?? active.tagName.toLowerCase()} "${name}"${active.matches(':disabled') ? ' (disabled)' : ''}`;
      });
    await page.getByRole('button', { name: 'Creating backup…' }).waitFor();
    await twoFrames();
    assert.equal(await keyboardOn(), 'status "Backup running · Manual"');
    const during = await settledFocus(page);
    assert.equal(during.ring, 'whole');
    release();

    // After the changed photo above, every backup names it instead of its archive.
    const made = /^(Backup created: .+\.tolvane-backup|Backed up\. .+)$/;
    await backupsPanel().getByRole('status').filter({ hasText: made }).waitFor();
    const afterwards = await settledFocus(page);
    assert.match(await keyboardOn(), new RegExp(`^status "${made.source.slice(1, -1)}"$`));
    assert.equal(afterwards.ring, 'whole');

    // Once the backup is seen to have ended, "Create Backup Now" is offered again; a
    // press of it would draw it as "Creating backup…" at once.
    await page.getByRole('button', { name: 'Create Backup Now', disabled: false }).waitFor();
    await page.keyboard.press('Enter');
    await twoFrames();
    assert.equal(await create.isEnabled(), true);
    assert.equal(asked, 1, 'Enter after the backup started another');
    assert.equal(await backupsMade(), backupsBefore + 1);
    await page.unroute('**/__ipc/create_backup');
    assert.deepEqual(problems, []);
  });
});
