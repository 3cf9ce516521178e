// Screenshots of the crowded day (crowdedDay.mjs) in desktop mode, in
// Chromium through the test host: the day view, Check-in and the grooming
// board at the smallest window the app allows, a laptop and a full-HD screen,
// light and dark, for looking at by hand beside the real window's
// (SHOTS_CROWDED_DAY=1 tests/app/window_shots.mjs). Nothing here asserts.
//
//   TOLVANE_TEST_HOST=../build/default/src/testhost/tolvane-test-host node e2e/crowdedDayShots.mjs [folder]
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { launchChromium, openShopPage, windowSizes } from './browser.mjs';
import { crowdedDayScreens, writeCrowdedDay } from './crowdedDay.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

// The day is written and shown in one time zone, so "this morning" is the same day for both.
const timezoneId = 'America/Chicago';
process.env.TZ = timezoneId;
const folder = process.argv[2] ?? '/tmp/shots-crowded-day';

await mkdir(folder, { recursive: true });
const host = await startTestHost();
const browser = await launchChromium();
try {
  await writeCrowdedDay((operation, ...args) => callRepository(host, operation, args));
  for (const screen of crowdedDayScreens) {
    for (const appearance of ['light', 'dark']) {
      // Desktop mode shows the shop's own appearance.
      await callRepository(host, 'updateShopSettings', [{ appearance }]);
      const { page, context } = await openShopPage(browser, { timezoneId, colorScheme: appearance });
      await page.goto(`${host.url}#${screen.route}`);
      await page.getByText(screen.shows).first().waitFor();
      for (const size of windowSizes) {
        await page.setViewportSize(size);
        await page.screenshot({ path: join(folder, `crowded-${screen.name}-${size.width}-${appearance}.png`) });
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await host.stop();
}
