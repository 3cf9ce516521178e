// Every text on every screen can be read, in both themes: each visible text's
// colour against what is painted behind it reaches WCAG AA (4.5:1, 3:1 for
// large text), and so does the keyboard's ring (3:1) where a screen leaves
// the focus on a control, and so does the edge of every field and bordered
// button (3:1), on the demo shop at 1440×900 in Chromium: every screen, its
// forms, and the states that bring tinted chips and notices of their own.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { measureContrast } from './contrastProbe.mjs';
import { demoShopSuite } from './demoShop.mjs';
import { formStates } from './formStates.mjs';
import { layoutScreens } from './layoutScreens.mjs';
import { tintedStates } from './tintedStates.mjs';

describe('text contrast on every screen in demo mode', { timeout: 300_000 }, () => {
  const shop = demoShopSuite();

  for (const colorScheme of ['light', 'dark']) {
    it(`reads at 4.5:1 (large text 3:1), its controls' edges at 3:1, on every screen, ${colorScheme}`, async () => {
      const { page, problems, context } = await shop.open('/', { colorScheme });
      const faults = {};
      for (const screen of [...layoutScreens, ...formStates, ...tintedStates]) {
        await page.goto(`${shop.url}#/`);
        await page.goto(`${shop.url}#${screen.route}`);
        await screen.ready(page);
        const found = await page.evaluate(measureContrast);
        if (found.length > 0) faults[screen.name] = found;
      }
      assert.deepEqual(faults, {});
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
