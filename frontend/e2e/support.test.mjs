// The Support screen against the native test host: Service Admin set up and
// signed in from the page, the console shown, and the session ended by the
// native side as soon as the screen is left.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, namesAlongTab, openShopPage, resultsDir } from './browser.mjs';
import { openShop } from './shopRecords.mjs';
import { callCommand, startTestHost } from './testHost.mjs';

const password = 'Groom-Desk-Key-2025!';

describe('the Support screen against the native test host', { timeout: 180_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  const button = (name) => page.getByRole('button', { name, exact: true });
  const adminPanel = () => page.getByRole('region', { name: 'Service Admin' });
  const signedIn = async () => {
    const answer = await callCommand(host, 'service_admin_status');
    assert.equal(answer.ok, true);
    return answer.value.authenticated;
  };

  async function openSupport() {
    await page.goto(`${host.url}#/support`);
    await page.getByRole('heading', { level: 1, name: 'Support' }).waitFor();
  }

  before(async () => {
    await mkdir(resultsDir, { recursive: true });
    host = await startTestHost();
    await openShop(host);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('shows this computer’s remote-support state and version from the native overview', async () => {
    await openSupport();
    const overview = (await callCommand(host, 'support_overview')).value;
    const version = page.getByRole('term').filter({ hasText: 'Tolvane version' }).locator('xpath=following-sibling::dd');
    await page.waitForFunction(() => !document.body.textContent.includes('Checking…'));
    assert.equal(await version.textContent(), overview.applicationVersion);
    assert.equal(
      await button('Allow support session').isDisabled(),
      overview.remoteSupportState !== 'ready',
      'the session button follows the native state',
    );
  });

  it('sets up Service Admin, signs in to the console, and signs out when the screen is left', async () => {
    await button('Tolvane Service Admin').click();
    await page.getByLabel('New Service Admin password').fill(password);
    await page.getByLabel('Confirm password').fill(password);
    await button('Set up Service Admin').click();
    await adminPanel().getByText('Service Admin is set up on this terminal.').waitFor();
    await adminPanel().getByRole('heading', { name: 'Installation' }).waitFor();
    await adminPanel().getByRole('heading', { name: 'Messaging provider' }).waitFor();
    assert.equal(await button('Sign out').isVisible(), true);
    assert.equal(await signedIn(), true);

    await button('Sign out').focus();
    assert.deepEqual(await namesAlongTab(page, 13), [
      'Sign out',
      'ID server (hbbs)',
      'Relay (hbbr, optional)',
      'Server key',
      'Save support server',
      'Repair configuration',
      'Turn unattended on',
      'Twilio Account SID',
      'Sender phone number',
      'Messaging Service SID',
      'Auth token',
      'Auth token environment variable',
      'Save messaging settings',
      'Turn Twilio on',
    ]);
    await page.evaluate(() => document.activeElement?.blur());

    for (const theme of ['light', 'dark']) {
      await page.evaluate((value) => {
        document.documentElement.dataset.theme = value;
        document.documentElement.style.colorScheme = value;
      }, theme);
      await page.mouse.move(0, 0);
      await adminPanel().scrollIntoViewIfNeeded();
      await page.screenshot({ path: `${resultsDir}support-console-${theme}.png` });
      await page.locator('#main-content').evaluate((content) => content.scrollTo(0, 0));
      await page.screenshot({ path: `${resultsDir}support-${theme}.png` });
    }
    await page.evaluate(() => (document.documentElement.dataset.theme = 'light'));

    await page.getByRole('complementary', { name: 'Primary' }).getByRole('link', { name: 'Dashboard' }).click();
    await page.waitForURL((url) => url.hash === '#/');
    // The page does not wait for the sign-out; the native side may take a moment.
    for (let tries = 0; tries < 50 && (await signedIn()); tries += 1) await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await signedIn(), false);
  });

  it('asks for the password again on return, and “Sign out” ends the session', async () => {
    await openSupport();
    await button('Tolvane Service Admin').click();
    await button('Sign in to Service Admin').waitFor();
    await page.getByLabel('Service Admin password').fill('not the password at all');
    await button('Sign in to Service Admin').click();
    await adminPanel().getByRole('alert').waitFor();
    assert.equal(await signedIn(), false);

    await page.getByLabel('Service Admin password').fill(password);
    await button('Sign in to Service Admin').click();
    await adminPanel().getByRole('heading', { name: 'Installation' }).waitFor();
    assert.equal(await signedIn(), true);

    await button('Sign out').click();
    await button('Sign in to Service Admin').waitFor();
    assert.equal(await signedIn(), false);
  });

  it('keeps the server fields as typed when “Save support server” is refused, and clears the refusal once a save goes through', async () => {
    await page.getByLabel('Service Admin password').fill(password);
    await button('Sign in to Service Admin').click();
    await adminPanel().getByRole('heading', { name: 'Installation' }).waitFor();
    // Typing waits for the diagnostics, which fill the server fields when they arrive.
    await adminPanel().getByText(/ · schema \d+ · /).waitFor();
    const typed = { 'ID server (hbbs)': 'support.example.com', 'Relay (hbbr, optional)': 'relay.example.com', 'Server key': 'not a key!' };
    for (const [label, value] of Object.entries(typed)) await page.getByLabel(label).fill(value);

    await button('Save support server').click();
    await adminPanel().getByRole('alert').getByText('Enter the server key exactly as the support server shows it.').waitFor();
    // The action is over once its button is back; the fresh diagnostics have arrived by then.
    await page.waitForFunction(() => [...document.querySelectorAll('button')].some((each) => each.textContent === 'Save support server' && !each.disabled));
    for (const [label, value] of Object.entries(typed)) assert.equal(await page.getByLabel(label).inputValue(), value, label);

    await page.getByLabel('Server key').fill('c2VydmVyLWtleQ==');
    await button('Save support server').click();
    await page.getByLabel('Server key').and(page.getByPlaceholder('Stored — enter to replace')).waitFor();
    assert.equal(await page.getByLabel('Server key').inputValue(), '');
    assert.equal(await page.getByLabel('ID server (hbbs)').inputValue(), 'support.example.com');
    assert.equal(await adminPanel().getByRole('alert').count(), 0, 'the earlier refusal is gone');

    await button('Sign out').click();
    await button('Sign in to Service Admin').waitFor();
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
