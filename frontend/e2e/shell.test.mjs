// The real page in Chromium against the real back end, from a fresh shop to
// the application shell: start-up, navigation, global search, appearance and
// the sign-in rule.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage, resultsDir } from './browser.mjs';
import { blankAddress, openShop } from './shopRecords.mjs';
import { callCommand, callRepository, startTestHost } from './testHost.mjs';

// The dashboard greets by the hour of the real clock these tests run on.
const teamGreeting = /^Good (morning|afternoon|evening), team$/;

describe('application shell against the native test host', { timeout: 120_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  const repositoryRequests = [];

  const sidebar = () => page.getByRole('complementary', { name: 'Primary' });
  const topBarTitle = () => page.locator('.topbar__title');
  const theme = () => page.evaluate(() => document.documentElement.dataset.theme);

  /** Waits for the shell and its screen's title, which a screen shows once its loads have answered. */
  async function shellSettled() {
    await sidebar().waitFor();
    await page.getByRole('heading', { level: 1 }).waitFor();
  }

  /** Loads the page afresh (a change of the hash alone would not restart it) and waits for the shell. */
  async function openShell(hash = '#/') {
    await page.goto('about:blank');
    await page.goto(`${host.url}${hash}`);
    await shellSettled();
  }

  before(async () => {
    await mkdir(resultsDir, { recursive: true });
    host = await startTestHost();
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
    page.on('request', (request) => {
      if (request.url().endsWith('/__ipc/tolvane_repository')) repositoryRequests.push(request.postDataJSON());
    });
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('opens a fresh shop on the first-run screen, decided by getShopSettings', async () => {
    const settings = await callRepository(host, 'getShopSettings');
    assert.equal(settings.firstRunComplete, false);

    await page.goto(host.url);
    await page.getByRole('heading', { name: 'Set up your shop' }).waitFor();
    assert.deepEqual(repositoryRequests[0], { operation: 'getShopSettings', args: [] });
    assert.equal(await sidebar().count(), 0);

    // The embedded font files are served under their hashed keys.
    const loadedFamilies = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family);
    });
    assert.ok(loadedFamilies.some((family) => family.replaceAll('"', '') === 'Inter Variable'), `loaded: ${loadedFamilies}`);
  });

  it('shows the shell once setup is recorded as complete', async () => {
    const saved = await openShop(host);
    assert.equal(saved.firstRunComplete, true);

    await openShell();
    await page.locator('.topbar__context', { hasText: 'Bubbles & Bows' }).waitFor();
    assert.equal(await topBarTitle().textContent(), 'Dashboard');
    assert.equal(await page.locator('.sidebar-link--active').textContent(), 'Dashboard');
    assert.equal(await page.getByRole('button', { name: 'Open staff' }).textContent(), 'TStaff accessSign-in not required');
  });

  it('changes the route through the sidebar', async () => {
    await openShell();
    for (const [label, hash, heading] of [
      ['Clients', '#/clients', 'Clients'],
      ['Grooming', '#/grooming', 'Grooming queue'],
      ['Help', '#/support', 'Support'],
      ['Dashboard', '#/', teamGreeting],
    ]) {
      await sidebar().getByRole('link', { name: label, exact: true }).click();
      await page.getByRole('heading', { level: 1, name: heading }).waitFor();
      assert.equal(new URL(page.url()).hash, hash);
      assert.equal(await topBarTitle().textContent(), label);
      assert.deepEqual(await page.locator('.sidebar-link--active').allTextContents(), [label]);
    }
  });

  it('shows the loading panel in place of the screen left while the next screen’s code arrives', async () => {
    await openShell();
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    const reportsChunk = /\/assets\/ReportsPage-[^/]*\.js$/;
    await page.route(reportsChunk, async (route) => {
      await held;
      await route.continue();
    });
    await sidebar().getByRole('link', { name: 'Reports', exact: true }).click();
    await page.locator('.app-content').getByRole('status').filter({ hasText: 'Opening Tolvane…' }).waitFor();
    assert.equal(await page.getByRole('heading', { level: 1, name: teamGreeting }).count(), 0);
    release();
    await page.getByRole('heading', { level: 1, name: 'Reports' }).waitFor();
    await page.unroute(reportsChunk);
  });

  it('finds a client created through the bridge with Ctrl+K and opens its record', async () => {
    const client = await callRepository(host, 'createClient', [
      {
        firstName: 'Bella',
        lastName: 'Marchetti',
        primaryPhone: '555-201-3344',
        address: blankAddress,
        preferredContactMethod: 'sms',
      },
    ]);

    await openShell();
    await page.keyboard.press('Control+k');
    const palette = page.getByRole('dialog', { name: 'Search Tolvane' });
    await palette.getByRole('combobox').fill('Marchetti');
    const result = palette.locator(`#search-${client.id}`);
    await result.waitFor();
    assert.equal(await result.locator('.search-result__title').textContent(), 'Bella Marchetti');
    assert.equal(await result.locator('.search-result__kind').textContent(), 'Client');
    assert.equal(await palette.locator('.command-palette__hint').textContent(), '1 matching records');
    assert.ok(
      repositoryRequests.some((r) => r.operation === 'searchGlobal' && r.args[0] === 'Marchetti' && r.args[1].pageSize === 9),
    );

    await page.keyboard.press('Enter');
    await palette.waitFor({ state: 'detached' });
    await page.getByRole('heading', { level: 1, name: 'Clients' }).waitFor();
    assert.equal(new URL(page.url()).hash, `#/clients/${client.id}`);
    assert.equal(await topBarTitle().textContent(), 'Clients');
  });

  it('switches to the dark appearance and keeps it across a reload', async () => {
    await openShell();
    assert.equal(await theme(), 'light');
    await page.screenshot({ path: `${resultsDir}shell-light.png` });

    await page.getByRole('button', { name: 'Use dark appearance' }).click();
    assert.equal(await theme(), 'dark');
    await page.reload();
    await shellSettled();
    assert.equal(await theme(), 'dark');
    assert.equal(await page.evaluate(() => localStorage.getItem('tolvane.appearance')), 'dark');

    // The dark values reach the page through the tokens alone.
    const colours = await page.evaluate(() => ({
      body: getComputedStyle(document.body).backgroundColor,
      scheme: getComputedStyle(document.documentElement).colorScheme,
      activeLink: getComputedStyle(document.querySelector('.sidebar-link--active')).color,
    }));
    assert.deepEqual(colours, { body: 'rgb(17, 26, 26)', scheme: 'dark', activeLink: 'rgb(131, 196, 188)' });
    await page.screenshot({ path: `${resultsDir}shell-dark.png` });

    await page.getByRole('button', { name: 'Use light appearance' }).click();
    assert.equal(await theme(), 'light');
  });

  it('while sign-in is required offers sign-in and writes answer the sign-in sentence', async () => {
    // Sign-in can be required only once an Owner / Admin could sign in.
    const owner = await callRepository(host, 'createStaff', [{ firstName: 'Olga', lastName: 'Ortiz', role: 'owner_admin' }]);
    await callRepository(host, 'setStaffPin', [owner.id, '9753']);
    await callRepository(host, 'updateShopSettings', [{ loginEnabled: true }]);
    await openShell();

    const profile = page.getByRole('button', { name: 'Sign in' });
    await profile.waitFor();
    assert.equal(await profile.textContent(), 'Sign inRequired to make changes');

    // A write sent from the page through its bridge is refused with the sentence screens show.
    const refusal = await page.evaluate(() =>
      window.__TOLVANE_BRIDGE__
        .invoke('tolvane_repository', {
          operation: 'createClient',
          args: [
            {
              firstName: 'Max',
              lastName: 'Denied',
              primaryPhone: '555-777-1212',
              address: { street: '', city: '', state: '', postalCode: '' },
              preferredContactMethod: 'sms',
            },
          ],
        })
        .then(() => 'written', (sentence) => sentence),
    );
    assert.equal(refusal, 'Please sign in before making changes.');

    // Signing in shows whatever the native side answers, word for word.
    const expected = await callCommand(host, 'quick_login', { pin: '1234' });
    assert.equal(expected.ok, false);
    await profile.click();
    const dialog = page.getByRole('dialog', { name: 'Staff sign-in' });
    await dialog.getByLabel('Quick-login PIN').fill('1234');
    await dialog.getByRole('button', { name: 'Sign in' }).click();
    assert.equal(await dialog.getByRole('alert').textContent(), expected.error);
    await dialog.getByRole('button', { name: 'Close' }).click();

    // Reading stays open to everyone.
    await page.keyboard.press('Control+k');
    await page.getByRole('combobox').fill('Bella');
    await page.getByRole('option', { name: /Bella Marchetti/ }).waitFor();
    await page.keyboard.press('Escape');
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
