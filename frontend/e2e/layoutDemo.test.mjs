// Every screen at the smallest window the app allows, 1024×700, in both
// themes, and at 1440×900: the document never scrolls sideways, and no column, card or row
// runs into its neighbour or out of the box that holds it, even under a shop
// name of the longest length allowed.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { demoShopSuite } from './demoShop.mjs';
import { measureLayout } from './layoutProbe.mjs';
import { layoutScreens } from './layoutScreens.mjs';

/** 200 characters, the longest shop name the settings take. */
const longShopName = 'Mossgate Riverside Family Grooming Salon and Spa '.repeat(5).slice(0, 200);

async function renameShop(page, url, name) {
  await page.goto(`${url}#/settings?panel=shop`);
  await page.getByRole('textbox', { name: 'Shop name' }).fill(name);
  await page.getByRole('button', { name: 'Save shop information' }).click();
  await page.getByText('Shop information saved.').waitFor();
}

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
});
