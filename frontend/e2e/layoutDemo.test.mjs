// Every screen at the smallest window the app allows, 1024×700, in both
// themes: the document never scrolls sideways, and no column, card or row
// runs into its neighbour or out of the box that holds it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { demoShopSuite } from './demoShop.mjs';
import { measureLayout } from './layoutProbe.mjs';
import { layoutScreens } from './layoutScreens.mjs';

describe('every screen at 1024×700 in demo mode', { timeout: 300_000 }, () => {
  const shop = demoShopSuite();

  for (const colorScheme of ['light', 'dark']) {
    it(`lays out every screen side by side without overlap, ${colorScheme}`, async () => {
      const { page, problems, context } = await shop.open('/', { colorScheme });
      await page.setViewportSize({ width: 1024, height: 700 });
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
