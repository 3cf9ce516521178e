// The service catalog and the Staff screen against the real back end: a
// service created and then deactivated; a new Owner / Admin given a PIN no
// other active member uses, who signs in with it once sign-in is on and is
// then deactivated while signed in, so the profile button stops showing them.
// What the page sent is read back from the shop database file itself.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

describe('services and staff against the native test host', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  const card = (name) => page.getByRole('article', { name });
  const success = (sentence) => page.getByRole('status').getByText(sentence, { exact: true });
  const go = async (route) => {
    await page.goto(`${host.url}#${route}`);
    await page.getByRole('heading', { level: 1 }).waitFor();
  };

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    const ada = await callRepository(host, 'createStaff', [{ firstName: 'Ada', lastName: 'Lowe', role: 'owner_admin' }]);
    await callRepository(host, 'createStaff', [{ firstName: 'Bea', lastName: 'Marsh', role: 'groomer' }]);
    await callRepository(host, 'setStaffPin', [ada.id, '1111']);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('creates a service and deactivates it after the confirmation', async () => {
    await go('/services');
    await page.getByText('0 services · Page 1 of 1').waitFor();
    await page.getByRole('button', { name: 'New Service' }).click();
    const drawer = page.getByRole('dialog', { name: 'New service' });
    await drawer.getByLabel('Service name').fill('Blueberry Facial');
    await drawer.getByLabel('Category').fill('Specialty');
    await drawer.getByLabel('Default duration (minutes)').fill('25');
    await drawer.getByLabel('Default price').fill('18.5');
    await drawer.getByLabel('Taxable service').uncheck();
    await drawer.getByRole('button', { name: 'Create service' }).click();
    await drawer.waitFor({ state: 'detached' });
    const detail = page.getByRole('region', { name: 'Selected service' });
    await detail.getByText('Not taxable').waitFor();

    await detail.getByRole('button', { name: 'Deactivate' }).click();
    await page.getByRole('dialog', { name: 'Deactivate Blueberry Facial?' }).getByRole('button', { name: 'Deactivate service' }).click();
    await detail.getByText('Inactive — retained for history').waitFor();

    const stored = await storedRows(
      host,
      "SELECT s.name, c.name AS category, s.default_duration_minutes AS minutes, s.default_price_minor AS cents, s.taxable, s.is_active FROM services s JOIN service_categories c ON c.id = s.category_id",
    );
    assert.deepEqual(stored, [
      { name: 'Blueberry Facial', category: 'Specialty', minutes: 25, cents: 1850, taxable: 0, is_active: 0 },
    ]);
    const audit = await storedRows(host, "SELECT action FROM audit_log WHERE entity_type IN ('service', 'services') ORDER BY id");
    assert.deepEqual(audit.map(({ action }) => action), ['service.created', 'service.deactivated']);
    assert.deepEqual(problems, []);
  });

  it('gives a new Owner / Admin an unused PIN, signs them in with it, and forgets them once deactivated', async () => {
    await go('/staff');
    await page.getByRole('button', { name: 'Add staff member' }).click();
    const editor = page.getByRole('dialog', { name: 'Add staff member' });
    await editor.getByLabel('First name').fill('Cleo');
    await editor.getByLabel('Last name').fill('Nash');
    await editor.getByLabel('Role').selectOption({ label: 'Owner / Admin' });
    await editor.getByLabel('Email').fill('cleo@example.com');
    await editor.getByRole('button', { name: 'Add staff member' }).click();
    await success('Cleo joined the team.').waitFor();
    assert.match(await card('Cleo').textContent(), /Cleo Nash · Owner \/ Admin.*cleo@example\.com.*Takes grooming appointments\./);

    const setPin = async (pin) => {
      await card('Cleo').getByRole('button', { name: 'Quick-login PIN' }).click();
      const dialog = page.getByRole('dialog', { name: 'Quick-login PIN for Cleo' });
      await dialog.getByLabel('New PIN').fill(pin);
      await dialog.getByLabel('Repeat PIN').fill(pin);
      await dialog.getByRole('button', { name: 'Save PIN' }).click();
      return dialog;
    };
    const refused = await setPin('1111');
    await refused
      .getByRole('alert')
      .getByText('Another active staff member already uses that quick-login PIN. Choose a different PIN.')
      .waitFor();
    await refused.getByRole('button', { name: 'Cancel' }).click();
    await setPin('482613');
    await success('Quick-login PIN updated for Cleo.').waitFor();

    // Sign-in on: the top bar reads the settings when the page starts.
    await callRepository(host, 'updateShopSettings', [{ loginEnabled: true }]);
    await page.reload();
    await page.getByRole('button', { name: 'Sign in' }).click();
    const signIn = page.getByRole('dialog', { name: 'Staff sign-in' });
    await signIn.getByLabel('Quick-login PIN').fill('482613');
    await signIn.getByRole('button', { name: 'Sign in' }).click();
    const profile = page.getByRole('button', { name: 'Signed in staff member' });
    assert.match(await profile.textContent(), /Cleo.*Owner \/ Admin/);

    // Another Owner / Admin stays active, so Cleo may deactivate herself.
    await card('Cleo').getByRole('button', { name: 'Deactivate' }).click();
    await success('Cleo was deactivated.').waitFor();
    await page.getByRole('button', { name: 'Sign in' }).waitFor();
    assert.equal(await profile.count(), 0);
    await card('Cleo').getByText('Inactive', { exact: true }).waitFor();

    const [cleo] = await storedRows(
      host,
      "SELECT s.status, c.pin_hash, c.pin_algorithm FROM staff s JOIN staff_credentials c ON c.staff_id = s.id WHERE s.first_name = 'Cleo'",
    );
    assert.equal(cleo.status, 'inactive');
    assert.equal(cleo.pin_algorithm, 'argon2id');
    assert.match(cleo.pin_hash, /^\$argon2id\$v=19\$/);
    assert.ok(!cleo.pin_hash.includes('482613'));
    const audit = await storedRows(
      host,
      "SELECT a.action FROM audit_log a JOIN staff s ON s.public_id = a.entity_public_id WHERE s.first_name = 'Cleo' ORDER BY a.id",
    );
    assert.deepEqual(audit.map(({ action }) => action), ['staff.created', 'staff.pin_set', 'staff.deactivated']);
    assert.deepEqual(problems, []);
  });
});
