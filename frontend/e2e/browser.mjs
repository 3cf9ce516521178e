// Debian's Chromium driven by playwright-core; no browser is ever downloaded.
import { chromium } from 'playwright-core';

/** Where screenshots and saved files are written. */
export const resultsDir = new URL('../test-results/', import.meta.url).pathname;

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.TOLVANE_CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/** This computer's time zone: what the window's page runs in, where a test reads times the native side wrote. */
export const localTimeZone = Intl.DateTimeFormat().resolvedOptions().timeZone;

/**
 * A fresh page in a context of its own at the screenshot size, 1440×900, in
 * the shop's time zone unless told otherwise, watched for problems; `now`
 * fixes the page's clock. Answers `{ page, problems, context }`.
 */
export async function openShopPage(
  browser,
  { timezoneId = 'America/Chicago', colorScheme = 'light', now } = {},
) {
  const context = await browser.newContext({ timezoneId, viewport: { width: 1440, height: 900 }, colorScheme });
  const page = await context.newPage();
  if (now) await page.clock.setFixedTime(now);
  return { page, problems: watchPageProblems(page), context };
}

/** Records everything that would show up as a fault in the page's console or network panel. */
export function watchPageProblems(page) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      problems.push(`console ${message.type()}: ${message.text()} (${message.location().url})`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  // A request the page itself gave up on (leaving the page, or a stale search
  // cancelled) is aborted, not failed.
  page.on('requestfailed', (req) => {
    const reason = req.failure()?.errorText;
    if (reason !== 'net::ERR_ABORTED') problems.push(`request failed: ${req.url()} ${reason}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return problems;
}

/** The accessible name of the focused control: its aria-label, its label's text, or its own text. */
export function focusedName(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return (element.getAttribute('aria-label') ?? element.labels?.[0]?.textContent ?? element.textContent).trim();
  });
}

/**
 * The names of the focused control and of those Tab reaches from it in the
 * given number of presses; a control met on consecutive presses (the parts of
 * a date-and-time box) counts once.
 */
export async function namesAlongTab(page, presses) {
  const reached = [await focusedName(page)];
  for (let press = 0; press < presses; press += 1) {
    await page.keyboard.press('Tab');
    const name = await focusedName(page);
    if (name !== reached[reached.length - 1]) reached.push(name);
  }
  return reached;
}

/** The window sizes every screen is looked at in: a small laptop, a common desktop and a full-HD monitor. */
export const windowSizes = [
  { width: 1024, height: 700 },
  { width: 1440, height: 900 },
  { width: 1920, height: 1080 },
];
