// The grooming board and the pickup text in a plain browser over the demo shop:
// the four columns, a groom from start to complete that keeps what was typed,
// the pickup drawer sending a text or marking ready without one, the keyboard
// path through the workbench, and screenshots in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { namesAlongTab } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('grooming in demo mode', { timeout: 240_000 }, () => {
  const shop = demoShopSuite();

  /** Luna is checked in and waiting; her owner's other pet, Tank, is ready for pickup. */
  async function openLuna(colorScheme = 'light') {
    const opened = await shop.open('/grooming?appointment=appointment-today-04', { colorScheme });
    await opened.page.getByRole('heading', { name: 'Luna', level: 2 }).waitFor();
    return opened;
  }

  const actions = (page) => page.getByRole('group', { name: 'Grooming actions' });
  const success = (page, text) => page.getByRole('status').getByText(text, { exact: true }).waitFor();

  async function groomLuna(page) {
    await page.getByLabel('Grooming notes').fill('Nervous at the dryer; used the quiet setting.');
    await actions(page).getByRole('button', { name: 'Start groom' }).click();
    await success(page, 'Groom started for Luna.');
    assert.equal(await page.getByLabel('Grooming notes').inputValue(), 'Nervous at the dryer; used the quiet setting.');
    await page.getByLabel('Blade').fill('#7F');
    await actions(page).getByRole('button', { name: 'Save visit' }).click();
    await success(page, 'Grooming notes saved.');
    await actions(page).getByRole('button', { name: 'Complete groom' }).click();
    await success(page, 'Groom completed for Luna. Review, then mark ready for pickup.');
  }

  it('shows the four columns and takes a groom from start to complete, keeping unsaved notes', async () => {
    const { page, problems, context } = await openLuna();
    const board = page.getByRole('region', { name: 'Grooming status overview' });
    const counts = await board.locator('header').evaluateAll((headers) => headers.map((header) => header.textContent));
    assert.deepEqual(counts, ['Waiting1', 'In progress1', 'Pickup1', 'Completed2']);
    assert.equal(await board.getByRole('region', { name: 'Waiting' }).getByRole('button', { name: /^Luna/ }).getAttribute('aria-current'), 'true');

    await groomLuna(page);
    assert.equal(await page.getByLabel('Grooming notes').isDisabled(), true);
    assert.equal(await page.getByLabel('Blade').inputValue(), '#7F');
    assert.equal(await page.getByLabel('Add grooming after photos').isDisabled(), true);
    assert.deepEqual(await actions(page).getByRole('button').allTextContents(), [' Ready for pickup']);
    await page.screenshot({ path: join(resultsDir, 'grooming-workbench-light.png') });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('texts the owner about both of her pets from the pickup drawer', async () => {
    const { page, problems, context } = await openLuna();
    await groomLuna(page);
    await actions(page).getByRole('button', { name: 'Ready for pickup' }).click();
    const drawer = page.getByRole('dialog', { name: 'Ready for pickup' });
    await drawer.getByText('Setup mode').waitFor();
    await drawer.getByText('Luna · Tank', { exact: true }).waitFor();
    const message = drawer.getByLabel('Pickup message');
    assert.match(await message.inputValue(), /^Hi Greta, Luna and Tank are finished and ready for pickup at .+\.$/);
    const recipients = drawer.getByRole('group', { name: 'Pickup text recipients' });
    assert.ok((await recipients.getByRole('checkbox', { checked: true }).count()) >= 1);
    assert.equal(await drawer.getByRole('button', { name: 'Mark ready without text' }).count(), 1);
    await page.screenshot({ path: join(resultsDir, 'pickup-drawer-light.png') });

    await drawer.getByRole('button', { name: /^Send text/ }).click();
    await success(page, 'Pickup text sent for Luna.');
    assert.equal(await drawer.count(), 0);
    await page.getByRole('region', { name: 'Pickup' }).getByRole('button', { name: /^Luna/ }).waitFor();
    await actions(page).getByText('Waiting for pickup').waitFor();

    // Once ready, the drawer offers only the text.
    await actions(page).getByRole('button', { name: 'Text the owner' }).click();
    await drawer.getByRole('button', { name: 'Send text' }).waitFor();
    assert.equal(await drawer.getByRole('button', { name: 'Mark ready without text' }).count(), 0);
    await drawer.getByLabel('Pickup message').fill('   ');
    assert.equal(await drawer.getByRole('button', { name: 'Send text' }).isDisabled(), true);
    await drawer.getByText('0 characters').waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('marks the pet ready without a text', async () => {
    const { page, problems, context } = await openLuna();
    await groomLuna(page);
    await actions(page).getByRole('button', { name: 'Ready for pickup' }).click();
    const drawer = page.getByRole('dialog', { name: 'Ready for pickup' });
    await drawer.getByRole('button', { name: 'Mark ready without text' }).click();
    await success(page, 'Luna moved to the pickup queue. No text sent.');
    assert.equal(await drawer.count(), 0);
    const counts = await page.getByRole('region', { name: 'Grooming status overview' }).locator('header').allTextContents();
    assert.deepEqual(counts, ['Waiting0', 'In progress1', 'Pickup2', 'Completed2']);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('reaches the workbench by keyboard and shows it and the drawer in the dark theme', async () => {
    const { page, problems, context } = await openLuna('dark');
    await page.getByLabel('Filter grooming queue by groomer').focus();
    const reached = await namesAlongTab(page, 13);
    assert.deepEqual(reached, [
      'Filter grooming queue by groomer',
      ...['Luna', 'Clover', 'Tank', 'Pico', 'Pudding'].map((pet) => reached.find((name) => name.startsWith(`${pet.charAt(0)}${pet}`))),
      'Start groom',
      'Use last groom',
      'Haircut / style',
      'Blade',
      'Guard',
      'Shampoo',
      'Products',
      'Coat condition',
    ]);
    await groomLuna(page);
    await page.getByRole('heading', { name: 'Luna', level: 2 }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(resultsDir, 'grooming-workbench-dark.png') });
    await actions(page).getByRole('button', { name: 'Ready for pickup' }).click();
    const drawer = page.getByRole('dialog', { name: 'Ready for pickup' });
    await drawer.getByText('Setup mode').waitFor();
    const inDrawer = await namesAlongTab(page, 7);
    assert.ok(inDrawer.includes('Mark ready without text') && inDrawer.some((name) => name.startsWith('Send text')), inDrawer.join(' | '));
    await page.screenshot({ path: join(resultsDir, 'pickup-drawer-dark.png') });
    assert.deepEqual(problems, []);
    await context.close();
  });
});
