// The Settings screen in a plain browser: the demo shop in memory, a fixed
// clock and time zone. Its code is fetched when the route first renders.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { resultsDir } from './browser.mjs';
import { demoNow, demoShopSuite } from './demoShop.mjs';

// Each section's own texts, by its menu label (the hosted pricing and backup cards test their own).
const sectionTexts = [
  ['Shop', ['Shop information', 'Used on receipts, messages, and customer-facing documents.']],
  ['Schedule', ['Business hours', 'The scheduler uses these hours as the shop’s normal working window.']],
  [
    'Staff',
    [
      'Staff access',
      'Optional login can be disabled for single-counter shops.',
      'Staff can use a securely hashed quick-login PIN once configured.',
      'Staff records and schedules',
      'Manage roles, grooming availability, breaks, vacations, and temporary overrides.',
    ],
  ],
  ['Services', ['Service catalog', 'Create arbitrary grooming services and control duration, price, tax, and active status.']],
  ['Pricing', ['Default tax', 'Applied only to taxable services and charges. Prices are stored exactly in cents.']],
  [
    'Messages',
    [
      'Text messaging',
      'Tolvane support sets this up for you — there is nothing to configure here.',
      'Tolvane messaging',
      'Open Help to contact Tolvane support.',
      'Templates and delivery history',
      'Edit confirmation, reminder, pickup, cancellation, and custom message templates.',
    ],
  ],
  [
    'Imports',
    [
      'Safe data migration',
      'CSV imports are previewed, mapped, validated, and backed up before one transactional commit.',
      'Clients, pets, services, staff, appointments, and grooming history',
      'Flexible column mapping',
      'Automatic full backup',
      'Import existing business data',
      'Open the graphical column-mapping wizard for a CSV export.',
    ],
  ],
  ['Appearance', ['Appearance', 'Choose a comfortable, high-contrast view for the front desk.']],
  [
    'Data',
    [
      'Demo Mode data',
      'Demo Mode is on. These actions only affect the fictional demo shop, never a real business database.',
      'Export business data',
      "CSV files are written into Tolvane's exports folder and can be opened in any spreadsheet application.",
      'Names, contact details, notes, and visit totals',
      'Items, totals, tips, and payment methods',
      'Business data',
      'Tolvane keeps installed data in the operating system’s application-data location.',
      'Demo Mode — in-memory database',
      'Demo Mode — browser downloads',
    ],
  ],
  [
    'Advanced',
    [
      'Diagnostics',
      'Technical details for troubleshooting without exposing stack traces.',
      '0.1.0-demo',
      'Version 3',
      'Demo Mode',
      'Storage policy',
      'Photos and documents live in organized attachment folders; SQLite stores their metadata and protected references.',
    ],
  ],
];

describe('the Settings screen in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;

  const sidebar = () => page.getByRole('complementary', { name: 'Primary' });
  const menu = () => page.getByRole('navigation', { name: 'Settings sections' });
  const content = () => page.locator('.settings-content');
  const theme = () => page.evaluate(() => document.documentElement.dataset.theme);
  const chooseSection = (label) => menu().getByRole('button', { name: label, exact: true }).click();

  before(async () => {
    ({ page, problems } = await shop.newPage());
  });

  it('keeps the sidebar and top bar while the screen’s code is held back, then shows the screen', async () => {
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route(/\/assets\/SettingsRoute-[0-9a-f]{8}\.js$/, async (route) => {
      await held;
      await route.continue();
    });
    // Opened by its address, so the shell is drawn while the screen's code is on its way.
    await page.goto(`${shop.url}#/settings`);
    await sidebar().waitFor();
    await page.locator('.app-content').getByRole('status').filter({ hasText: 'Opening Tolvane…' }).waitFor();
    assert.equal(await sidebar().isVisible(), true);
    assert.equal(await page.locator('.topbar__title').textContent(), 'Settings');

    release();
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    assert.equal(await page.getByText('Opening Tolvane…').count(), 0);
    await page.unroute(/\/assets\/SettingsRoute-/);
  });

  it('shows the header and every section with its texts', async () => {
    assert.equal(await page.locator('.page-eyebrow').first().textContent(), 'TOLVANE SETUP');
    await page.getByText('Run the shop your way without editing configuration files.').waitFor();
    // The route keeps the shop's settings in the page's repository, here the demo one.
    await page.getByText('Local Tolvane database', { exact: true }).waitFor();
    assert.deepEqual(
      (await menu().getByRole('button').allTextContents()).map((text) => text.trim()),
      ['Shop', 'Schedule', 'Staff', 'Services', 'Pricing', 'Messages', 'Backups', 'Imports', 'Appearance', 'Data', 'Advanced'],
    );
    for (const [label, texts] of sectionTexts) {
      await chooseSection(label);
      assert.equal(await menu().getByRole('button', { name: label, exact: true }).getAttribute('aria-current'), 'page');
      for (const text of texts) {
        assert.ok(await content().getByText(text, { exact: true }).first().isVisible(), `${label}: "${text}"`);
      }
    }
    await chooseSection('Backups');
    await content().locator('.backup-manager').waitFor();
  });

  it('opens the section named by ?panel= and the shortcuts from the sidebar’s help link', async () => {
    await page.goto(`${shop.url}#/settings?panel=pricing`);
    await page.getByRole('textbox', { name: 'Tax rate (%)' }).waitFor();
    assert.equal(await menu().getByRole('button', { name: 'Pricing' }).getAttribute('aria-current'), 'page');

    await sidebar().getByRole('link', { name: 'Help & shortcuts' }).click();
    await page.getByRole('heading', { name: 'Keyboard shortcuts' }).waitFor();
    assert.equal(await menu().locator('[aria-current]').count(), 0);
    assert.ok(await content().getByText('Search clients, pets and appointments from any screen').isVisible());

    // Choosing a section writes it into the address, so the help link opens the shortcuts again.
    await chooseSection('Data');
    assert.match(page.url(), /#\/settings\?panel=data$/);
    await sidebar().getByRole('link', { name: 'Help & shortcuts' }).click();
    await page.getByRole('heading', { name: 'Keyboard shortcuts' }).waitFor();
  });

  it('leads to the screens that manage staff, services, messages and imports, and to its own exports', async () => {
    for (const [section, button, hash] of [
      ['Staff', 'Manage staff', '#/staff'],
      ['Services', 'Manage services', '#/services'],
      ['Messages', 'Open messages', '#/messages'],
      ['Imports', 'Start an import', '#/settings/imports'],
    ]) {
      await page.goto(`${shop.url}#/settings?panel=${section.toLowerCase()}`);
      await content().getByRole('button', { name: button }).click();
      await page.waitForURL((url) => url.hash === hash);
    }
    await page.goto(`${shop.url}#/settings?panel=data`);
    await content().getByRole('button', { name: 'Export business data' }).click();
    await page.waitForFunction(() => document.activeElement?.textContent === 'Export business data');
  });

  it('resets and reloads the demo shop, exports without a file, and says no folder opens', async () => {
    await content().getByRole('button', { name: 'Reset Demo Data' }).click();
    await content().getByText('Demo shop cleared. Reload Demo Data to restore the fictional records.').waitFor();
    await content().getByRole('button', { name: 'Reload Demo Data' }).click();
    await content().getByText('Demo shop reloaded with a fresh fictional dataset.').waitFor();

    await content().getByRole('button', { name: 'Clients CSV' }).click();
    await content().getByText(`Exported 0 rows to exports/tolvane-clients-${demoNow.getTime()}.csv`).waitFor();

    await content().getByRole('group', { name: 'Database' }).getByRole('button', { name: 'Open' }).click();
    await page.getByText('Demo Mode has no folder to open; installed Tolvane will open it here.').waitFor();
    await page.getByRole('button', { name: 'Dismiss' }).click();
    assert.equal(await page.getByText('Demo Mode has no folder to open; installed Tolvane will open it here.').count(), 0);
  });

  it('reaches every control of the shop form and the menu with Tab, each by its name', async () => {
    await page.goto(`${shop.url}#/settings?panel=shop`);
    await menu().getByRole('button', { name: 'Shop', exact: true }).focus();
    const expected = [
      ...['Schedule', 'Staff', 'Services', 'Pricing', 'Messages', 'Backups', 'Imports', 'Appearance', 'Data', 'Advanced'].map(
        (name) => ['button', name],
      ),
      ['textbox', 'Shop name'],
      ['textbox', 'Street address'],
      ['textbox', 'City'],
      ['textbox', 'State'],
      ['textbox', 'ZIP code'],
      ['textbox', 'Phone'],
      ['textbox', 'Email'],
      ['textbox', 'Shop logo path'],
      ['button', 'Save shop information'],
    ];
    for (const [role, name] of expected) {
      await page.keyboard.press('Tab');
      const focused = await page.getByRole(role, { name, exact: true }).evaluate((element) => element === document.activeElement);
      assert.ok(focused, `Tab should reach the ${role} "${name}"`);
    }
  });

  it('reaches the business hours and the appearance choices with Tab and the arrow keys', async () => {
    await chooseSection('Schedule');
    const day = (name) => page.getByRole('group', { name });
    const isFocused = (locator) => locator.evaluate((element) => element === document.activeElement);
    await menu().getByRole('button', { name: 'Advanced' }).focus();
    await page.keyboard.press('Tab');
    assert.ok(await isFocused(day('Sunday').getByRole('checkbox', { name: 'Open' })));
    // The demo shop is closed on Sundays: Tab passes its disabled times and reaches Monday.
    await page.keyboard.press('Tab');
    assert.ok(await isFocused(day('Monday').getByRole('checkbox', { name: 'Open' })));
    await page.keyboard.press('Tab');
    assert.ok(await isFocused(day('Monday').getByLabel('Monday opens')));

    await chooseSection('Appearance');
    await page.getByRole('radio', { name: 'Follow computer' }).focus();
    await page.keyboard.press('ArrowRight');
    assert.ok(await page.getByRole('radio', { name: 'Light' }).isChecked());
    await page.keyboard.press('ArrowRight');
    assert.ok(await page.getByRole('radio', { name: 'Dark' }).isChecked());
    // The theme follows the choice before anything is saved.
    assert.equal(await theme(), 'dark');
    await page.keyboard.press('Tab');
    assert.ok(await page.getByRole('button', { name: 'Save appearance' }).evaluate((element) => element === document.activeElement));
  });

  it('looks right in the light and dark themes (screenshots at 1440×900)', async () => {
    await page.goto(`${shop.url}#/settings?panel=appearance`);
    await page.getByRole('radio', { name: 'Light' }).check();
    await chooseSection('Shop');
    assert.equal(await theme(), 'light');
    await page.screenshot({ path: `${resultsDir}settings-shop-light.png` });

    await chooseSection('Appearance');
    await page.getByRole('radio', { name: 'Dark' }).check();
    await chooseSection('Shop');
    assert.equal(await theme(), 'dark');
    await page.screenshot({ path: `${resultsDir}settings-shop-dark.png` });
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
