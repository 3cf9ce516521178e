// One demo shop per suite: the built page served as plain static files, one
// Chromium, and a fresh browser context for each page, always at the same
// Wednesday afternoon in the shop's time zone so the demo data set lands on
// the same days.
import { mkdir } from 'node:fs/promises';
import { after, before } from 'node:test';
import { launchChromium, watchPageProblems } from './browser.mjs';
import { serveBuiltPage } from './staticPage.mjs';

/** Wednesday 12 March 2025, 15:30 in Chicago (UTC−5). */
export const demoNow = new Date('2025-03-12T20:30:00.000Z');
/** Where screenshots are written. */
export const resultsDir = new URL('../test-results/', import.meta.url).pathname;

/**
 * Registers the suite's set-up and tear-down (call it inside `describe`, before
 * the suite's own hooks). `open(route)` answers `{page, problems, context}`: a
 * fresh demo shop at `#route`, 1440×900, in the given colour scheme.
 */
export function demoShopSuite() {
  let site;
  let browser;
  before(async () => {
    await mkdir(resultsDir, { recursive: true });
    site = await serveBuiltPage();
    browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
    await site?.stop();
  });
  return {
    /** The served page's address (valid once the suite has started). */
    get url() {
      return site.url;
    },
    async open(route = '/', { colorScheme = 'light' } = {}) {
      const context = await browser.newContext({
        timezoneId: 'America/Chicago',
        viewport: { width: 1440, height: 900 },
        colorScheme,
      });
      const page = await context.newPage();
      await page.clock.setFixedTime(demoNow);
      const problems = watchPageProblems(page);
      await page.goto(`${site.url}#${route}`);
      return { page, problems, context };
    },
  };
}
