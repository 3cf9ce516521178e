// The controls that replace, import or export the shop's data, and the
// settings saves, against the real back end with staff sign-in on: a groomer
// finds each one the role cannot use disabled, with the command's own refusal
// beside it, before anything is typed; an Owner / Admin finds them enabled;
// with nobody signed in they ask for a sign-in. Making a backup needs no
// permission and stays offered.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { openShop } from './shopRecords.mjs';
import { callCommand, callRepository, startTestHost } from './testHost.mjs';

const ownerPin = '8642';
const groomerPin = '2468';
const noDataManage = 'Your role does not have the data.manage permission.';
const noSettingsManage = 'Your role does not have the settings.manage permission.';
const signInFirst = 'Please sign in before making changes.';

describe('data controls by the signed-in role, against the native test host', { timeout: 180_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  /** Signs `pin`'s member in (or everyone out) as the shell's dialog would, then opens the Settings section afresh with the session known. */
  async function openSection(pin, panel) {
    if (pin === undefined) await callCommand(host, 'logout');
    else assert.equal((await callCommand(host, 'quick_login', { pin })).ok, true);
    await page.goto('about:blank');
    await page.goto(`${host.url}#/settings?panel=${panel}`);
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    // The controls follow the session the shell has asked for.
    await page.getByRole('button', { name: pin === undefined ? 'Sign in' : 'Signed in staff member', exact: true }).waitFor();
  }

  const button = (name) => page.getByRole('button', { name, exact: true });

  /** Whether the control is offered, and the sentences its aria-describedby names, as a screen reader gets them. */
  const offer = (locator) =>
    locator.evaluate((element) => ({
      enabled: !element.disabled,
      description: (element.getAttribute('aria-describedby') ?? '')
        .split(' ')
        .filter((id) => id !== '')
        .map((id) => document.getElementById(id)?.textContent ?? '')
        .join(' | '),
    }));

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    const owner = await callRepository(host, 'createStaff', [{ firstName: 'Olga', lastName: 'Ortiz', role: 'owner_admin' }]);
    // Sign-in can be required only once an Owner / Admin could sign in.
    await callRepository(host, 'setStaffPassword', [owner.id, 'olga-front-desk']);
    await callRepository(host, 'setStaffPin', [owner.id, ownerPin]);
    const groomer = await callRepository(host, 'createStaff', [{ firstName: 'Mia', lastName: 'Lopez', role: 'groomer' }]);
    await callRepository(host, 'setStaffPin', [groomer.id, groomerPin]);
    await callRepository(host, 'updateShopSettings', [{ loginEnabled: true }]);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('shows a groomer restore, imports, exports and settings saves disabled with the reason, before any typing', async () => {
    await openSection(groomerPin, 'backups');
    const restore = button('Restore Backup');
    await restore.waitFor();
    assert.deepEqual(await offer(restore), { enabled: false, description: noDataManage });
    assert.deepEqual(await offer(button('Save backup preferences')), { enabled: false, description: noSettingsManage });
    assert.deepEqual(await offer(button('Create Backup Now')), { enabled: true, description: '' });
    assert.equal(await page.getByText(noDataManage).isVisible(), true);

    await openSection(groomerPin, 'data');
    const clientsCsv = page.getByRole('button', { name: 'Clients CSV' });
    await clientsCsv.waitFor();
    assert.deepEqual(await offer(clientsCsv), {
      enabled: false,
      description: `Names, contact details, notes, and visit totals | ${noDataManage}`,
    });

    await openSection(groomerPin, 'imports');
    const startImport = button('Start an import');
    await startImport.waitFor();
    assert.deepEqual(await offer(startImport), { enabled: false, description: noDataManage });

    await openSection(groomerPin, 'shop');
    const saveShop = button('Save shop information');
    await saveShop.waitFor();
    assert.deepEqual(await offer(saveShop), { enabled: false, description: noSettingsManage });

    // The wizard reached by its address holds the check of the file back too.
    await page.goto(`${host.url}#/settings/imports`);
    const mapColumns = button('Map CSV columns');
    await mapColumns.waitFor();
    assert.equal((await offer(mapColumns)).description, noDataManage);
  });

  it('offers an Owner / Admin every one of them', async () => {
    await openSection(ownerPin, 'backups');
    const restore = button('Restore Backup');
    await restore.waitFor();
    assert.deepEqual(await offer(restore), { enabled: true, description: '' });
    assert.deepEqual(await offer(button('Save backup preferences')), { enabled: true, description: '' });

    await openSection(ownerPin, 'data');
    const clientsCsv = page.getByRole('button', { name: 'Clients CSV' });
    await clientsCsv.waitFor();
    assert.deepEqual(await offer(clientsCsv), { enabled: true, description: 'Names, contact details, notes, and visit totals' });

    await openSection(ownerPin, 'imports');
    assert.deepEqual(await offer(button('Start an import')), { enabled: true, description: '' });
  });

  it('asks for a sign-in while nobody is signed in', async () => {
    await openSection(undefined, 'backups');
    const restore = button('Restore Backup');
    await restore.waitFor();
    assert.deepEqual(await offer(restore), { enabled: false, description: signInFirst });
    assert.deepEqual(await offer(button('Create Backup Now')), { enabled: true, description: '' });
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
