// The Pets screen in a plain browser over the demo shop: a new pet refused
// until its owner is chosen from the search, a warning added (its type setting
// the label, shown in capitals), a second of its type refused and one cleared
// after the confirmation, the browser's photo texts, archiving, a pet that no
// longer exists, and screenshots of a record with warnings and of the form.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { focusedName } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('the Pets screen in demo mode', { timeout: 300_000 }, () => {
  const shop = demoShopSuite();

  const record = (page) => page.getByRole('region', { name: 'Pet records' });

  /** The demo shop's Pets screen with one pet's record open. */
  async function openPet(name, colorScheme = 'light') {
    const { page, problems, context } = await shop.open('/pets', { colorScheme });
    await page.getByRole('searchbox', { name: 'Search pets' }).fill(name);
    await page.getByRole('region', { name: 'Pet search results' }).getByRole('button', { name: new RegExp(`^${name} `) }).click();
    await record(page).getByRole('heading', { level: 2, name }).waitFor();
    return { page, problems, context };
  }

  it('refuses a new pet until the owner is chosen from the results, then opens its record', async () => {
    const { page, problems, context } = await shop.open('/pets?action=new');
    const drawer = page.getByRole('dialog', { name: 'New pet' });
    await drawer.getByLabel('Pet name').fill('Pip');
    await drawer.getByRole('textbox', { name: 'Breed', exact: true }).fill('Pug');
    await drawer.getByRole('button', { name: 'Create pet' }).click();
    await drawer.getByRole('alert').getByText('Choose the pet’s owner from the search results.').waitFor();

    await drawer.getByRole('combobox', { name: 'Owner' }).fill('Okonkwo');
    await drawer.getByRole('listbox', { name: 'Matching owners' }).getByRole('option', { name: /^Ben Okonkwo/ }).click();
    await drawer.getByText('Owner selected').waitFor();
    assert.equal(await drawer.getByRole('combobox', { name: 'Owner' }).inputValue(), 'Ben Okonkwo');
    await drawer.getByRole('button', { name: 'Create pet' }).click();
    await drawer.waitFor({ state: 'detached' });
    await record(page).getByRole('heading', { level: 2, name: 'Pip' }).waitFor();
    await record(page).getByText('Pug · Dog · Unknown').waitFor();
    await record(page).getByRole('button', { name: 'Ben Okonkwo' }).click();
    await page.getByRole('region', { name: 'Client records' }).getByRole('button', { name: /^Pip Pug/ }).waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('adds a warning whose type sets the label, refuses a second of its type, and clears one after the confirmation', async () => {
    const { page, problems, context } = await openPet('Biscuit');
    const warnings = page.getByRole('region', { name: 'Active pet warnings' });
    await warnings.getByRole('button', { name: 'Add warning' }).click();
    const drawer = page.getByRole('dialog', { name: 'Add warning for Biscuit' });
    const label = drawer.getByLabel('Visible label');
    assert.equal(await label.inputValue(), 'Special handling');
    await label.fill('Typed by hand');
    await drawer.getByLabel('Warning type').selectOption({ label: 'Bite warning' });
    assert.equal(await label.inputValue(), 'Bite warning');
    await label.fill('Nips at nail trims');
    await drawer.getByLabel('Severity').selectOption({ label: 'Critical' });
    await drawer.getByRole('button', { name: 'Add warning', exact: true }).click();
    await drawer.waitFor({ state: 'detached' });
    const banner = warnings.getByRole('alert').filter({ hasText: 'NIPS AT NAIL TRIMS' });
    await banner.getByText('Critical', { exact: true }).waitFor();

    await warnings.getByRole('button', { name: 'Add warning' }).click();
    await drawer.getByLabel('Warning type').selectOption({ label: 'Bite warning' });
    await drawer.getByRole('button', { name: 'Add warning', exact: true }).click();
    await drawer.getByRole('alert').getByText('That active warning is already on this pet.').waitFor();
    await page.keyboard.press('Escape');
    await drawer.waitFor({ state: 'detached' });
    assert.equal(await focusedName(page), 'Add warning');

    await warnings.getByRole('button', { name: 'Clear NIPS AT NAIL TRIMS warning' }).click();
    const card = page.getByRole('dialog', { name: 'Clear NIPS AT NAIL TRIMS warning?' });
    await card.getByRole('button', { name: 'Keep warning' }).click();
    await banner.waitFor();
    await warnings.getByRole('button', { name: 'Clear NIPS AT NAIL TRIMS warning' }).click();
    await card.getByRole('button', { name: 'Clear warning' }).click();
    await banner.waitFor({ state: 'detached' });
    assert.equal(await warnings.getByRole('alert').count(), 0);
    assert.deepEqual(problems.filter((problem) => !problem.includes('already on this pet')), []);
    await context.close();
  });

  it('keeps a long stored file name inside its photo card, clear of "Primary" and "Make primary"', async () => {
    const { page, problems, context } = await openPet('Biscuit');
    await page.setViewportSize({ width: 1024, height: 700 });
    // Stored names join their words with underscores, which give no place to wrap.
    const longName = `photos/pet-photos/1749988800000-3fa2c91d0b7e4a56-${'biscuit_after_the_spring_groom_'.repeat(4)}front.jpg`;
    for (const [path, primary] of [
      [longName, true],
      [longName.replace('front', 'side'), false],
    ]) {
      await record(page).getByRole('button', { name: 'Add photo' }).click();
      const drawer = page.getByRole('dialog', { name: 'Add photo for Biscuit' });
      await drawer.getByLabel('Relative photo path').fill(path);
      if (primary) await drawer.getByRole('checkbox', { name: 'Make this the profile photo' }).check();
      await drawer.getByRole('button', { name: 'Add photo', exact: true }).click();
      await drawer.waitFor({ state: 'detached' });
    }
    const boxOf = async (locator) => locator.evaluate((element) => element.getBoundingClientRect().toJSON());
    for (const [path, control] of [
      [longName, record(page).getByText('Primary', { exact: true })],
      [longName.replace('front', 'side'), record(page).getByRole('button', { name: 'Make primary' })],
    ]) {
      const name = record(page).getByText(path, { exact: true });
      const card = name.locator(`xpath=ancestor::*[contains(concat(' ', @class, ' '), ' record-card ')][1]`);
      const [nameBox, controlBox, cardBox] = [await boxOf(name), await boxOf(control), await boxOf(card)];
      assert.ok(nameBox.right <= controlBox.left, `${path} reaches under its control`);
      assert.ok(controlBox.right <= cardBox.right && nameBox.left >= cardBox.left, `${path}'s card holds its parts`);
      assert.ok(await name.evaluate((element) => element.scrollWidth > element.clientWidth), 'the name is cut with an ellipsis');
      assert.equal(await name.evaluate((element) => getComputedStyle(element).textOverflow), 'ellipsis');
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('explains that the browser keeps photo paths only, adds one as the profile photo, and archives the pet', async () => {
    const { page, problems, context } = await openPet('Biscuit');
    await record(page).getByRole('img', { name: 'No profile photo' }).waitFor();
    await record(page).getByRole('button', { name: 'Add photo' }).click();
    const drawer = page.getByRole('dialog', { name: 'Add photo for Biscuit' });
    await drawer.getByText('This browser build stores photo paths only; the desktop application copies real files.').waitFor();
    await drawer.getByText('For example: photos/pet-photos/luna-profile.jpg').waitFor();
    assert.equal(await drawer.getByRole('button', { name: 'Choose photo file' }).count(), 0);
    await drawer.getByLabel('Relative photo path').fill('photos/pet-photos/biscuit.jpg');
    await drawer.getByLabel('Caption').fill('After the spring groom');
    await drawer.getByRole('checkbox', { name: 'Make this the profile photo' }).check();
    await drawer.getByRole('button', { name: 'Add photo', exact: true }).click();
    await drawer.waitFor({ state: 'detached' });
    await record(page).getByRole('img', { name: 'Primary photo: After the spring groom' }).waitFor();

    await record(page).getByRole('button', { name: 'Archive', exact: true }).click();
    const confirmation = page.getByRole('dialog', { name: 'Archive Biscuit?' });
    await confirmation.getByText('This removes Biscuit from normal pet searches and prevents new bookings.').waitFor();
    await confirmation.getByRole('button', { name: 'Archive pet' }).click();
    await confirmation.waitFor({ state: 'detached' });
    assert.ok(await page.getByRole('checkbox', { name: 'Show archived' }).isChecked());
    await page.getByRole('region', { name: 'Pet search results' }).getByRole('button', { name: /^Biscuit .*Archived$/ }).waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('says so when the pet of the address no longer exists', async () => {
    const { page, context } = await shop.open('/pets/pet-999');
    await record(page).getByRole('alert').getByText('That pet no longer exists.').waitFor();
    assert.equal(await record(page).getByText('Opening pet record…').count(), 0);
    await context.close();
  });

  for (const colorScheme of ['light', 'dark']) {
    it(`shows a record with warnings and the pet form in the ${colorScheme} theme`, async () => {
      const { page, context } = await openPet('Tank', colorScheme);
      await record(page).getByRole('alert').filter({ hasText: 'BITE WARNING' }).waitFor();
      await page.screenshot({ path: join(resultsDir, `pet-record-${colorScheme}.png`) });
      await record(page).getByRole('button', { name: 'Edit', exact: true }).click();
      const drawer = page.getByRole('dialog', { name: 'Edit Tank' });
      await drawer.getByText('Owner selected').waitFor();
      await page.screenshot({ path: join(resultsDir, `pet-form-${colorScheme}.png`) });
      await context.close();
    });
  }
});
