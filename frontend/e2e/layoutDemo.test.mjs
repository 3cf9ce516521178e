// Every screen at the smallest window the app allows, 1024×700, in both
// themes, and at 1440×900: the document never scrolls sideways, and no column, card or row
// runs into its neighbour or out of the box that holds it, even under a shop
// name of the longest length allowed. With long names, breeds and services
// written in, every text either fits, wraps, or is cut with an ellipsis and
// shows itself whole on hover; times are never cut. The schedule's open
// inspector, a panel beside the screen, covers none of its controls.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { demoShopSuite } from './demoShop.mjs';
import { controlsUnderPanel, measureChartLabels, measureCutTexts, measureLayout } from './layoutProbe.mjs';
import { layoutScreens } from './layoutScreens.mjs';
import { longShopName, longTexts, renamePet, renameShop, writeLongTexts } from './longTexts.mjs';

describe('every screen in a narrow window in demo mode', { timeout: 300_000 }, () => {
  const shop = demoShopSuite();

  // The top bar shows the shop's name only in windows wider than 1250 px.
  for (const [colorScheme, width, height, shopName] of [
    ['light', 1024, 700],
    ['dark', 1024, 700],
    ['light', 1440, 900, longShopName],
  ]) {
    const named = shopName ? ', under a 200-character shop name' : '';
    it(`lays out every screen at ${width}×${height} without overlap, ${colorScheme}${named}`, async () => {
      const { page, problems, context } = await shop.open('/', { colorScheme });
      await page.setViewportSize({ width, height });
      if (shopName) await renameShop(page, shop.url, shopName);
      const faults = {};
      for (const screen of layoutScreens) {
        await page.goto(`${shop.url}#/`);
        await page.goto(`${shop.url}#${screen.route}`);
        await screen.ready(page);
        const { sideways, overlaps } = await page.evaluate(measureLayout);
        if (sideways > 0 || overlaps.length > 0) faults[screen.name] = { sideways, overlaps };
      }
      assert.deepEqual(faults, {});
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  it('keeps a long pet name inside check-in and ends it with an ellipsis on the grooming board at 1024×700, dark', async () => {
    const longName = 'Sir Reginald Fluffington Bartholomew the Third';
    const { page, problems, context } = await shop.open('/', { colorScheme: 'dark' });
    await page.setViewportSize({ width: 1024, height: 700 });
    await renamePet(page, shop.url, 'Ziggy', longName);
    await page.goto(`${shop.url}#/check-in`);
    const submit = page.getByRole('button', { name: `Check in ${longName}` });
    await submit.waitFor();
    const button = await submit.boundingBox();
    assert.ok(button.x >= 0 && button.x + button.width <= 1024, `the button spans ${button.x} to ${button.x + button.width}`);
    const contact = page.getByText(/Contact preference:/);
    assert.equal((await contact.textContent()).trim(), 'Contact preference: Text message');
    // One line is less than two letters high; wrapped, it is three.
    const heightInLetters = await contact.evaluate((element) => element.getBoundingClientRect().height / parseFloat(getComputedStyle(element).fontSize));
    assert.ok(heightInLetters < 2, `the contact preference is ${heightInLetters} letters high`);

    await submit.click();
    await page.getByRole('button', { name: 'Checked in' }).waitFor();
    await page.goto(`${shop.url}#/grooming`);
    const name = page.getByRole('region', { name: 'Grooming status overview' }).getByText(longName, { exact: true });
    await name.waitFor();
    const fit = await name.evaluate((element) => {
      const card = element.closest('button').getBoundingClientRect();
      const text = element.getBoundingClientRect();
      return { inside: text.right <= card.right, cut: element.scrollWidth > element.clientWidth, overflow: getComputedStyle(element).textOverflow };
    });
    assert.deepEqual(fit, { inside: true, cut: true, overflow: 'ellipsis' });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps every control of the schedule clear of the open inspector in a narrow window and a laptop’s', async () => {
    const { page, problems, context } = await shop.open('/schedule');
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.getByRole('button', { name: '12:00 PM Ziggy, Hugo, Confirmed' }).click();
    await page.getByRole('complementary', { name: 'Appointment for Ziggy' }).waitFor();
    const under = {};
    for (const [width, height] of [
      [1024, 700],
      [1280, 800],
    ]) {
      await page.setViewportSize({ width, height });
      const hidden = await page.evaluate(controlsUnderPanel, '.appointment-inspector');
      if (hidden.length > 0) under[width] = hidden;
    }
    assert.deepEqual(under, {});
    assert.deepEqual(problems, []);
    await context.close();
  });

  /** The screens where the long texts show, and the one of them each must show. */
  const longTextScreens = [
    { screen: 'dashboard', shows: longTexts.petName },
    { screen: 'check-in', shows: `${longTexts.clientFirstName} ${longTexts.clientLastName}` },
    { screen: 'messages', shows: longTexts.petName },
    // Sold services keep the name they were booked under, so the chart shows the demo shop's own.
    { screen: 'reports', shows: 'Full Groom' },
  ];

  for (const [width, height] of [
    [1024, 700],
    [1920, 1080],
  ]) {
    it(`fits long names, breeds and services on every screen at ${width}×${height}`, async () => {
      const { page, problems, context } = await shop.open('/');
      await writeLongTexts(page, shop.url);
      await page.setViewportSize({ width, height });
      const faults = {};
      for (const screen of layoutScreens) {
        await page.goto(`${shop.url}#/`);
        await page.goto(`${shop.url}#${screen.route}`);
        await screen.ready(page);
        const shown = longTextScreens.find((entry) => entry.screen === screen.name)?.shows;
        if (shown) await page.locator('.app-content').getByText(shown, { exact: true }).first().waitFor();
        const { sideways, overlaps } = await page.evaluate(measureLayout);
        const cut = await page.evaluate(measureCutTexts);
        const chart = screen.name === 'reports' ? await page.evaluate(measureChartLabels) : [];
        // The profile button stays inside the window under the longest shop name.
        const profile = await page.locator('.profile-button').boundingBox();
        const outside = profile.x + profile.width > width ? ['profile button outside the window'] : [];
        const all = [...overlaps, ...cut, ...chart, ...outside];
        if (sideways > 0 || all.length > 0) faults[screen.name] = { sideways, faults: all };
      }
      assert.deepEqual(faults, {});
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
