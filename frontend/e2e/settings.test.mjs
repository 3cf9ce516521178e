// The Settings screen against the real back end: each section's save is
// stored as given and only that section's fields go with it; the tax limit is
// the repository's; folders open through the shell.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { openShop } from './shopRecords.mjs';
import { callRepository, openedPaths, startTestHost } from './testHost.mjs';

describe('the Settings screen against the native test host', { timeout: 180_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  const menu = () => page.getByRole('navigation', { name: 'Settings sections' });
  const chooseSection = (label) => menu().getByRole('button', { name: label, exact: true }).click();
  const textbox = (name) => page.getByRole('textbox', { name, exact: true });
  const stored = () => callRepository(host, 'getShopSettings');

  /** Loads the page afresh at a Settings section and waits for the section's form. */
  async function openSettings(panel) {
    await page.goto('about:blank');
    await page.goto(`${host.url}#/settings?panel=${panel}`);
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
  }

  /** Presses a save button and waits for the page's own success sentence. */
  async function save(button, sentence) {
    await page.getByRole('button', { name: button }).click();
    await page.getByRole('status').filter({ hasText: sentence }).waitFor();
  }

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('stores the shop information as given', async () => {
    await openSettings('shop');
    await page.getByText('Local Tolvane database', { exact: true }).waitFor();
    assert.equal(await textbox('Shop name').inputValue(), 'Bubbles & Bows');
    for (const [name, value] of [
      ['Shop name', 'Bubbles & Bows Grooming'],
      ['Street address', '12 Harbor Road'],
      ['City', 'Port Alder'],
      ['State', 'WA'],
      ['ZIP code', '98221'],
      ['Phone', '(360) 555-0142'],
      ['Email', 'desk@bubblesandbows.example'],
    ]) {
      await textbox(name).fill(value);
    }
    await save('Save shop information', 'Shop information saved.');

    assert.deepEqual(
      (({ shopName, address, phone, email }) => ({ shopName, address, phone, email }))(await stored()),
      {
        shopName: 'Bubbles & Bows Grooming',
        address: { street: '12 Harbor Road', city: 'Port Alder', state: 'WA', postalCode: '98221' },
        phone: '(360) 555-0142',
        email: 'desk@bubblesandbows.example',
      },
    );
    // The logo path is shown as stored and cannot be typed over.
    assert.equal(await textbox('Shop logo path').isEditable(), false);
  });

  it('stores the business hours for every weekday, a closed day without times', async () => {
    await openSettings('schedule');
    const day = (name) => page.getByRole('group', { name });
    for (const [name, open, close] of [
      ['Monday', '0730', '4pm'],
      ['Saturday', '9', '1:00 PM'],
    ]) {
      if (!(await day(name).getByRole('checkbox', { name: 'Open' }).isChecked())) {
        await day(name).getByRole('checkbox', { name: 'Open' }).check();
      }
      await day(name).getByLabel(`${name} opens`).fill(open);
      await day(name).getByLabel(`${name} closes`).fill(close);
    }
    await day('Sunday').getByRole('checkbox', { name: 'Open' }).uncheck();
    await save('Save business hours', 'Business hours saved.');

    const { businessHours } = await stored();
    assert.deepEqual(Object.keys(businessHours).sort(), ['0', '1', '2', '3', '4', '5', '6']);
    assert.deepEqual(businessHours['1'], { open: '07:30', close: '16:00', closed: false });
    assert.deepEqual(businessHours['6'], { open: '09:00', close: '13:00', closed: false });
    assert.equal(businessHours['0'].closed, true);
  });

  it('refuses a tax rate above 100% and stores 8.25% as 825 basis points', async () => {
    await openSettings('pricing');
    const before = (await stored()).taxRateBasisPoints;
    await textbox('Tax rate (%)').fill('100.01');
    await page.getByRole('button', { name: 'Save pricing' }).click();
    await page.getByRole('alert').filter({ hasText: 'Tax rate must be between 0 and 100%.' }).waitFor();
    assert.equal((await stored()).taxRateBasisPoints, before);

    await textbox('Tax rate (%)').fill('8.25');
    await save('Save pricing', 'Pricing settings saved.');
    assert.equal((await stored()).taxRateBasisPoints, 825);
    assert.equal(await textbox('Tax rate (%)').inputValue(), '8.25');
  });

  it('applies the dark appearance at once and stores it with its own save', async () => {
    await openSettings('appearance');
    await page.getByRole('radio', { name: 'Dark' }).check();
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
    assert.equal((await stored()).appearance, 'system');
    await save('Save appearance', 'Appearance preference saved.');
    assert.equal((await stored()).appearance, 'dark');
  });

  it('leaves an edit of another section unsaved: the appearance save does not carry the shop name', async () => {
    await openSettings('shop');
    await textbox('Shop name').fill('Not saved yet');
    await textbox('Email').fill('no-dot@example');
    await chooseSection('Appearance');
    await page.getByRole('radio', { name: 'Light' }).check();
    await save('Save appearance', 'Appearance preference saved.');

    const settings = await stored();
    assert.equal(settings.appearance, 'light');
    assert.equal(settings.shopName, 'Bubbles & Bows Grooming');
    assert.equal(settings.email, 'desk@bubblesandbows.example');

    // The edit waits in its own form until it is saved there, through that section's checks.
    await chooseSection('Shop');
    assert.equal(await textbox('Shop name').inputValue(), 'Not saved yet');
    await page.getByRole('button', { name: 'Save shop information' }).click();
    await page.getByRole('alert').filter({ hasText: 'Enter a complete shop email address.' }).waitFor();
    assert.equal((await stored()).shopName, 'Bubbles & Bows Grooming');
  });

  it('opens the data folder for the database row and reports the real paths', async () => {
    await openSettings('data');
    const information = await page.evaluate(() => window.__TOLVANE_BRIDGE__.invoke('runtime_information', {}));
    const databaseRow = page.getByRole('group', { name: 'Database' });
    assert.equal(await databaseRow.locator('code').textContent(), information.databasePath ?? information.database_path);
    await databaseRow.getByRole('button', { name: 'Open' }).click();
    const dataDirectory = information.dataDirectory ?? information.data_directory;
    await assert.doesNotReject(async () => {
      for (let attempt = 0; attempt < 50; attempt += 1) {
        if ((await openedPaths(host)).includes(dataDirectory)) return;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      throw new Error(`${dataDirectory} was not opened: ${JSON.stringify(await openedPaths(host))}`);
    });
    // Installed data is no demo shop: no reset or reload is offered.
    await page.getByText('Demo Mode', { exact: true }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Reset Demo Data' }).count(), 0);
    assert.equal(await page.getByRole('button', { name: 'Reload Demo Data' }).count(), 0);
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
