// The first-run wizard reads in both themes, as every screen of the demo shop
// does (contrastDemo.test.mjs): a new shop exists only on the desktop, so each
// theme walks the wizard of a fresh data folder through the native test host.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchPageProblems } from './browser.mjs';
import { measureContrast } from './contrastProbe.mjs';
import { firstRunSteps } from './firstRunSteps.mjs';
import { startTestHost } from './testHost.mjs';

describe('text contrast in the first-run wizard', { timeout: 240_000 }, () => {
  let browser;
  const hosts = [];

  before(async () => {
    browser = await launchChromium();
  });

  after(async () => {
    await browser?.close();
    for (const host of hosts) await host.stop();
  });

  for (const colorScheme of ['light', 'dark']) {
    it(`reads at 4.5:1 (large text 3:1), its controls' edges at 3:1, on every step, ${colorScheme}`, async () => {
      const host = await startTestHost();
      hosts.push(host);
      const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, colorScheme });
      const page = await context.newPage();
      const problems = watchPageProblems(page);
      await page.goto(host.url);
      const faults = {};
      for (const step of firstRunSteps) {
        await step.ready(page);
        const found = await page.evaluate(measureContrast);
        if (found.length > 0) faults[step.name] = found;
      }
      assert.deepEqual(faults, {});
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
