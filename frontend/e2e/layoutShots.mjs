// Screenshots of every screen on the demo shop at the smallest window the
// app allows, a laptop and a full-HD screen, light and dark, for looking at
// by hand: `npm run build && node e2e/layoutShots.mjs [folder]` (default
// /tmp/shots-layout); `SHOTS_ONLY=dashboard,reports` takes only those screens,
// `SHOTS_LONG_TEXTS=1` gives the shop the long texts of longTexts.mjs first,
// `SHOTS_TINTED=1` takes the states with tinted chips and notices of
// tintedStates.mjs in place of the screens, `SHOTS_FORMS=1` the forms of
// formStates.mjs.
// Nothing here asserts; layoutDemo.test.mjs does.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { launchChromium, openShopPage, windowSizes } from './browser.mjs';
import { demoNow } from './demoShop.mjs';
import { formStates } from './formStates.mjs';
import { layoutScreens } from './layoutScreens.mjs';
import { writeLongTexts } from './longTexts.mjs';
import { tintedStates } from './tintedStates.mjs';
import { serveBuiltPage } from './staticPage.mjs';

const folder = process.argv[2] ?? '/tmp/shots-layout';
const only = process.env.SHOTS_ONLY?.split(',');
const withLongTexts = process.env.SHOTS_LONG_TEXTS === '1';
const screens = process.env.SHOTS_TINTED === '1' ? tintedStates : process.env.SHOTS_FORMS === '1' ? formStates : layoutScreens;

await mkdir(folder, { recursive: true });
const site = await serveBuiltPage();
const browser = await launchChromium();
try {
  for (const screen of screens.filter((entry) => !only || only.includes(entry.name))) {
    for (const colorScheme of ['light', 'dark']) {
      const { page, context } = await openShopPage(browser, { colorScheme, now: demoNow });
      if (withLongTexts) await writeLongTexts(page, site.url);
      await page.goto(`${site.url}#${screen.route}`);
      await screen.ready(page);
      for (const size of windowSizes) {
        await page.setViewportSize(size);
        await page.screenshot({ path: join(folder, `${screen.name.replaceAll(' ', '-')}-${size.width}-${colorScheme}.png`) });
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await site.stop();
}
