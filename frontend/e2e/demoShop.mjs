// One demo shop per suite: the built page served as plain static files, one
// Chromium, and a fresh browser context for each page, always at the same
// Wednesday afternoon in the shop's time zone so the demo data set lands on
// the same days.
import { mkdir } from 'node:fs/promises';
import { after, before } from 'node:test';
import { launchChromium, openShopPage, resultsDir } from './browser.mjs';
import { serveBuiltPage } from './staticPage.mjs';

export { resultsDir };

/** Wednesday 12 March 2025, 15:30 in Chicago (UTC−5). */
export const demoNow = new Date('2025-03-12T20:30:00.000Z');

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
    /** A fresh page on the demo shop that has not loaded yet, for tests that watch or route its loading. */
    newPage({ colorScheme = 'light' } = {}) {
      return openShopPage(browser, { colorScheme, now: demoNow });
    },
    async open(route = '/', { colorScheme = 'light' } = {}) {
      const opened = await this.newPage({ colorScheme });
      await opened.page.goto(`${site.url}#${route}`);
      return opened;
    },
  };
}
