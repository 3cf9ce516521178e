// The service catalog in a plain browser over the demo shop: paging, the form's
// checks and the repository's duplicate refusal, a service created, deactivated
// after its confirmation and reactivated without one, the keyboard path, and
// screenshots in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { focusedName, namesAlongTab } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('the service catalog in demo mode', { timeout: 240_000 }, () => {
  const shop = demoShopSuite();

  async function openCatalog(colorScheme = 'light') {
    const opened = await shop.open('/services', { colorScheme });
    await opened.page.getByText('15 services · Page 1 of 2').waitFor();
    return opened;
  }

  const rows = (page) => page.getByRole('region', { name: 'Service catalog' }).getByRole('listitem');
  const detail = (page) => page.getByRole('region', { name: 'Selected service' });

  it('pages the menu twelve at a time with its summary, and looks right in both themes', async () => {
    for (const colorScheme of ['light', 'dark']) {
      const { page, problems, context } = await openCatalog(colorScheme);
      const summary = page.getByRole('region', { name: 'Service catalog summary' });
      assert.match(await summary.textContent(), /Active services15Categories6Average duration43 min/);
      assert.equal(await rows(page).count(), 12);
      // The first service of the page (the menu runs by category, then name) is shown until another is chosen.
      assert.equal(await detail(page).getByRole('heading', { level: 2 }).textContent(), 'Ear Cleaning');
      await page.screenshot({ path: join(resultsDir, `services-catalog-${colorScheme}.png`) });

      await page.getByRole('button', { name: 'Next service page' }).click();
      await page.getByText('15 services · Page 2 of 2').waitFor();
      assert.equal(await rows(page).count(), 3);
      assert.ok(await page.getByRole('button', { name: 'Next service page' }).isDisabled());
      await page.getByRole('searchbox', { name: 'Search services' }).fill('ADD-ONS');
      await page.getByText('4 services · Page 1 of 1').waitFor();
      for (const row of await rows(page).all()) assert.match(await row.textContent(), /Add-ons · /);
      await page.getByRole('searchbox', { name: 'Search services' }).fill('dematting');
      await page.getByText('1 service · Page 1 of 1').waitFor();
      await page.getByLabel('Filter services by status').selectOption('inactive');
      await page.getByText('No matching services').waitFor();
      assert.deepEqual(problems, []);
      await context.close();
    }
  });

  it('checks price and duration, refuses a name already on the menu, and shows the new service', async () => {
    const { page, problems, context } = await openCatalog();
    await page.getByRole('button', { name: 'New Service' }).click();
    const drawer = page.getByRole('dialog', { name: 'New service' });
    await drawer.getByLabel('Service name').fill('Blueberry Facial');
    await drawer.getByLabel('Category').fill('Specialty');
    await drawer.getByLabel('Default price').fill('72.005');
    await drawer.getByLabel('Default duration (minutes)').fill('1441');
    await drawer.getByRole('button', { name: 'Create service' }).click();
    await drawer.getByText('Enter dollars with no more than two decimal places.').waitFor();
    await drawer.getByText('Duration must be a whole number from 1 to 1,440 minutes.').waitFor();
    await page.screenshot({ path: join(resultsDir, 'services-form-light.png') });

    await drawer.getByLabel('Default price').fill('$18.50');
    await drawer.getByLabel('Default duration (minutes)').fill('25');
    await drawer.getByLabel('Service name').fill('face trim');
    await drawer.getByRole('button', { name: 'Create service' }).click();
    await drawer.getByRole('alert').getByText('A service with that name already exists.').waitFor();
    assert.equal(await drawer.getByText('Enter dollars with no more than two decimal places.').count(), 0);

    await drawer.getByLabel('Service name').fill('Blueberry Facial');
    await drawer.getByRole('button', { name: 'Create service' }).click();
    await drawer.waitFor({ state: 'detached' });
    // The new service is chosen, found by its name among all services.
    assert.equal(await page.getByRole('searchbox', { name: 'Search services' }).inputValue(), 'Blueberry Facial');
    assert.equal(await page.getByLabel('Filter services by status').inputValue(), 'all');
    await page.getByText('1 service · Page 1 of 1').waitFor();
    const shown = detail(page);
    assert.equal(await shown.getByRole('heading', { level: 2 }).textContent(), 'Blueberry Facial');
    assert.match(await shown.textContent(), /SPECIALTY.*\$18\.50.*25 minutes.*Taxable.*Available for booking/);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('deactivates only after its confirmation, and reactivates at once', async () => {
    const { page, problems, context } = await openCatalog();
    await rows(page).getByRole('button', { name: /^Full Groom/ }).click();
    await detail(page).getByRole('button', { name: 'Deactivate' }).click();
    const confirmation = page.getByRole('dialog', { name: 'Deactivate Full Groom?' });
    await confirmation.getByText('This service will no longer appear in normal booking choices.', { exact: false }).waitFor();
    assert.equal(await focusedName(page), 'Keep active');
    await confirmation.getByRole('button', { name: 'Keep active' }).click();
    await confirmation.waitFor({ state: 'detached' });
    assert.match(await rows(page).getByRole('button', { name: /^Full Groom/ }).textContent(), /Active$/);

    await detail(page).getByRole('button', { name: 'Deactivate' }).click();
    await confirmation.getByRole('button', { name: 'Deactivate service' }).click();
    await confirmation.waitFor({ state: 'detached' });
    await detail(page).getByText('Inactive — retained for history').waitFor();
    assert.equal(await page.getByLabel('Filter services by status').inputValue(), 'all');
    assert.match(await rows(page).getByRole('button', { name: /^Full Groom/ }).textContent(), /Inactive$/);
    await page.getByRole('region', { name: 'Service catalog summary' }).getByText('14', { exact: true }).waitFor();

    await detail(page).getByRole('button', { name: 'Reactivate' }).click();
    await detail(page).getByText('Available for booking').waitFor();
    assert.equal(await page.getByRole('dialog').count(), 0);
    assert.equal(await page.getByLabel('Filter services by status').inputValue(), 'all');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('is reached by keyboard, and its drawer holds the focus and gives it back on Escape', async () => {
    const { page, problems, context } = await openCatalog();
    await page.getByRole('button', { name: 'New Service' }).focus();
    assert.deepEqual((await namesAlongTab(page, 4)).slice(1), [
      'Search services',
      'Filter services by status',
      'Ear CleaningAdd-ons · 10 min$12.00Active',
      'Face TrimAdd-ons · 20 min$22.00Active',
    ]);

    await page.getByRole('button', { name: 'New Service' }).focus();
    await page.keyboard.press('Enter');
    const drawer = page.getByRole('dialog', { name: 'New service' });
    await drawer.waitFor();
    // The drawer itself holds the focus first.
    const inDrawer = (await namesAlongTab(page, 12)).slice(1);
    assert.deepEqual(inDrawer.slice(0, 9), [
      'Close New service',
      'Service name *',
      'Category *',
      'Default duration (minutes) *',
      'Default price *',
      'Taxable service',
      'Description',
      'Cancel',
      'Create service',
    ]);
    // Past the last control the focus comes round to the first, never behind the drawer.
    assert.equal(inDrawer[9], 'Close New service');
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
    assert.equal(await focusedName(page), 'New Service');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
