// The Support screen in a plain browser: every native control is refused with
// the desktop-only sentence, and the Service Admin set-up checks its two
// passwords on the page before anything is sent.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { focusedName, namesAlongTab } from './browser.mjs';
import { demoShopSuite } from './demoShop.mjs';

const desktopOnly = 'This control is only available in the installed Tolvane desktop application.';

describe('the Support screen in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;

  const button = (name) => page.getByRole('button', { name, exact: true });
  const alerts = () => page.getByRole('alert');

  before(async () => {
    ({ page, problems } = await shop.newPage());
    await page.goto(`${shop.url}#/`);
    await page.getByRole('complementary', { name: 'Primary' }).getByRole('link', { name: 'Help', exact: true }).click();
    await page.getByRole('heading', { level: 1, name: 'Support' }).waitFor();
  });

  it('says remote support needs the installed application and keeps the session button off', async () => {
    await page.getByText('Everything Tolvane support needs to help you, in one place.').waitFor();
    await alerts().filter({ hasText: desktopOnly }).waitFor();
    await page.getByText('Not set up on this computer', { exact: true }).waitFor();
    await page
      .getByText('Remote support has not been set up on this computer yet. Call Tolvane support and they will finish it for you.')
      .waitFor();
    assert.equal(await button('Allow support session').isDisabled(), true);
    const version = page.getByRole('term').filter({ hasText: 'Tolvane version' }).locator('xpath=following-sibling::dd');
    assert.equal(await version.textContent(), '—');
  });

  it('checks the two set-up passwords before sending, then shows the desktop-only refusal', async () => {
    await button('Tolvane Service Admin').click();
    await page.getByRole('heading', { name: 'Service Admin' }).waitFor();
    await page.getByText('This terminal has no Service Admin password yet. Set one now; it applies to this installation only.').waitFor();

    await page.getByLabel('New Service Admin password').fill('brushes-and-bows-1');
    await page.getByLabel('Confirm password').fill('brushes-and-bows-2');
    await button('Set up Service Admin').click();
    await alerts().filter({ hasText: 'The two passwords do not match.' }).waitFor();
    // Nothing was sent, so the fields keep what was typed.
    assert.equal(await page.getByLabel('Confirm password').inputValue(), 'brushes-and-bows-2');

    await page.getByLabel('Confirm password').fill('brushes-and-bows-1');
    await button('Set up Service Admin').click();
    await page.getByRole('region', { name: 'Service Admin' }).getByRole('alert').filter({ hasText: desktopOnly }).waitFor();
    assert.equal(await page.getByText('The two passwords do not match.').count(), 0);
  });

  it('reaches every control with Tab, named as on screen', async () => {
    await button('Close').focus();
    assert.equal(await focusedName(page), 'Close');
    assert.deepEqual(await namesAlongTab(page, 3), ['Close', 'New Service Admin password', 'Confirm password', 'Set up Service Admin']);
    await button('Close').click();
    await button('Tolvane Service Admin').focus();
    assert.equal(await focusedName(page), 'Tolvane Service Admin');
  });

  it('leaves the screen without a fault', async () => {
    await page.getByRole('complementary', { name: 'Primary' }).getByRole('link', { name: 'Dashboard' }).click();
    await page.waitForURL((url) => url.hash === '#/');
    await page.waitForTimeout(200);
    assert.deepEqual(problems, []);
  });
});
