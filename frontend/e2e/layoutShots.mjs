// Screenshots of every screen on the demo shop at the smallest window the
// app allows, a laptop and a full-HD screen, light and dark, for looking at
// by hand: `npm run build && node e2e/layoutShots.mjs [folder]` (default
// /tmp/shots-layout). Nothing here asserts; layout.test.mjs does.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { launchChromium, openShopPage } from './browser.mjs';
import { demoNow } from './demoShop.mjs';
import { layoutScreens } from './layoutScreens.mjs';
import { serveBuiltPage } from './staticPage.mjs';

const folder = process.argv[2] ?? '/tmp/shots-layout';
const sizes = [
  { width: 1024, height: 700 },
  { width: 1440, height: 900 },
  { width: 1920, height: 1080 },
];
const only = process.env.SHOTS_ONLY?.split(',');

await mkdir(folder, { recursive: true });
const site = await serveBuiltPage();
const browser = await launchChromium();
try {
  for (const screen of layoutScreens.filter((entry) => !only || only.includes(entry.name))) {
    for (const colorScheme of ['light', 'dark']) {
      const { page, context } = await openShopPage(browser, { colorScheme, now: demoNow });
      await page.goto(`${site.url}#${screen.route}`);
      await screen.ready(page);
      for (const size of sizes) {
        await page.setViewportSize(size);
        await page.screenshot({ path: join(folder, `${screen.name}-${size.width}-${colorScheme}.png`) });
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await site.stop();
}
