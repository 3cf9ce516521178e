// Check-in in a plain browser over the demo shop: today's queue in order, the
// warnings a desk must acknowledge (again for every visit shown), the four
// matting words, before photos staged from the browser, every control reached
// by keyboard, and screenshots in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { namesAlongTab } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('check-in in demo mode', { timeout: 240_000 }, () => {
  const shop = demoShopSuite();

  async function openCheckIn(colorScheme = 'light') {
    const opened = await shop.open('/check-in', { colorScheme });
    await opened.page.getByRole('heading', { name: 'Check in', level: 1 }).waitFor();
    return opened;
  }

  const queue = (page) => page.getByRole('complementary', { name: 'Expected arrivals' });
  const card = (page, pet) => queue(page).getByRole('button', { name: new RegExp(`^\\d+:\\d\\d [AP]M ${pet}`) });
  const acknowledge = (page) => page.getByRole('checkbox', { name: 'I reviewed these warnings with the owner and the team.' });

  it('lists the expected pets in order and holds a pet with warnings until they are acknowledged', async () => {
    const { page, problems, context } = await openCheckIn();
    await page.getByText('4 expected').waitFor();
    const names = await queue(page).getByRole('button').evaluateAll((buttons) => buttons.map((button) => button.querySelector('strong').textContent));
    assert.deepEqual(names, ['Ziggy', 'Otis', 'Honey', 'Bento']);
    assert.equal(await card(page, 'Ziggy').getAttribute('aria-current'), 'true');

    const matting = page.getByLabel('Matting');
    assert.deepEqual(await matting.locator('option').evaluateAll((options) => options.map((option) => option.value)), ['', 'none', 'light', 'moderate', 'severe']);

    await card(page, 'Honey').click();
    const warnings = page.getByRole('region', { name: 'Important pet warnings' });
    await warnings.getByText('ALLERGY').waitFor();
    const submit = page.getByRole('button', { name: 'Check in Honey' });
    assert.equal(await submit.isDisabled(), true);
    await acknowledge(page).check();
    assert.equal(await submit.isEnabled(), true);

    // Another visit shown and this one again: its warnings must be read anew.
    await card(page, 'Otis').click();
    await page.getByRole('button', { name: 'Check in Otis' }).waitFor();
    await card(page, 'Honey').click();
    assert.equal(await acknowledge(page).isChecked(), false);
    assert.equal(await submit.isDisabled(), true);

    await acknowledge(page).check();
    await matting.selectOption('light');
    await page.getByLabel('Requested changes').fill('Shorter on the ears');
    await page.screenshot({ path: join(resultsDir, 'check-in-warnings-light.png') });
    await submit.click();
    await page.getByRole('status').getByText('Honey is checked in and in the grooming queue.').waitFor();
    await page.getByRole('button', { name: 'Checked in' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Checked in' }).isDisabled(), true);
    await page.getByText('3 expected').waitFor();
    assert.equal(await card(page, 'Honey').count(), 0);
    assert.equal(await page.getByLabel('Requested changes').inputValue(), 'Shorter on the ears');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('stages image files as before photos and refuses the rest', async () => {
    const { page, problems, context } = await openCheckIn();
    const image = (name) => ({ name, mimeType: 'image/png', buffer: Buffer.alloc(1500, 1) });
    await page.getByLabel('Add before photos').setInputFiles([
      image('front.png'),
      image('side view.png'),
      image('back.png'),
      { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a photo') },
    ]);
    await page.getByRole('alert').getByText('Only image files can be staged as before photos.').waitFor();
    const staged = page.getByRole('list', { name: 'Staged before-photo references' });
    assert.equal(await staged.getByRole('listitem').count(), 3);
    await staged.getByText('image/png · 2 KB · Staged reference').first().waitFor();
    await page.getByRole('button', { name: 'Remove side view.png' }).click();
    assert.equal(await staged.getByRole('listitem').count(), 2);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('reaches every control of the form by keyboard, and shows the warnings in the dark theme', async () => {
    const { page, problems, context } = await openCheckIn('dark');
    await card(page, 'Honey').click();
    await acknowledge(page).focus();
    await page.keyboard.press('Space'); // the submit joins the tab order once the warnings are acknowledged
    await page.screenshot({ path: join(resultsDir, 'check-in-warnings-dark.png') });
    const reached = await namesAlongTab(page, 22);
    assert.deepEqual(reached.slice(0, 16), [
      'I reviewed these warnings with the owner and the team.',
      'Use previous groom',
      'Requested changes',
      'Current coat condition',
      'Matting',
      'Skin observations',
      'Behavior at arrival',
      'Updated grooming instructions',
      'Expected pickup date',
      'Expected pickup time',
      'Primary phone',
      'Alternate phone',
      'Email',
      'Preferred contact',
      'Add before photos',
      'Check in Honey',
    ]);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
