// Screenshots of every screen in the real window (WebKitGTK), for looking at
// by hand beside the Chromium ones (frontend/e2e/layoutShots.mjs): the demo
// shop loaded through the first-run wizard, each screen at the smallest
// window the app allows, a laptop and a full-HD screen, light and dark, one
// PNG per screen, width and appearance in the folder given. The run checks
// only that each shot shows the size and appearance asked for. Needs a
// display as large as the largest size (in_virtual_display.sh) and
// WebKitWebDriver.
//
//   tests/app/in_virtual_display.sh node tests/app/window_shots.mjs build/asan/src/app/tolvane /tmp/shots-window
//
// SHOTS_ONLY=clients,receipt takes only the screens named. SHOTS_CROWDED_DAY=1
// takes the day view, Check-in and the grooming board of the crowded day
// (frontend/e2e/crowdedDay.mjs: overlapping visits and long names) in place
// of the demo shop, on the America/Chicago clock it is written in.

import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { crowdedDayScreens, writeCrowdedDay } from '../../frontend/e2e/crowdedDay.mjs';
import { layoutScreens } from '../../frontend/e2e/layoutScreens.mjs';
import { waitFor } from './webdriver_client.mjs';
import { callRepository, runWindowStory, shown } from './window_story.mjs';
import { resizeWindow, showAppearance } from './window_view.mjs';
import { finishSetup, goOn, nameShop } from './window_wizard.mjs';

const [tolvane, folder = '/tmp/shots-window'] = process.argv.slice(2);
const sizes = [
  { width: 1024, height: 700 },
  { width: 1440, height: 900 },
  { width: 1920, height: 1080 },
];
const only = process.env.SHOTS_ONLY?.split(',');
const crowdedDay = process.env.SHOTS_CROWDED_DAY === '1';
// The crowded day is written and shown on one clock, so "this morning" is one day for both.
if (crowdedDay) process.env.TZ = 'America/Chicago';

// Like the layout list, a heading is found by the start of its text ("Grooming queue").
const heading = (text) => `//h1[starts-with(normalize-space(), "${text}")]`;
const checkoutForm = '//form[starts-with(@aria-label, "Checkout for ")]';

// What each screen of the layout list shows once drawn, as the window finds
// it. The receipt is the checkout of the first pet waiting, completed.
const drawn = {
  dashboard: '//main//h1',
  schedule: heading('Schedule'),
  clients: '//*[@aria-label="Client search results"]//button[@aria-current="true"]',
  pets: '//*[@aria-label="Pet search results"]//button[@aria-current="true"]',
  'check-in': '//aside[@aria-label="Expected arrivals"]',
  grooming: heading('Grooming'),
  checkout: checkoutForm,
  receipt: '//article[@aria-label="Completed receipt"]',
  messages: '//*[@aria-label="Upcoming appointment recipients"]//button',
  reports: heading('Reports'),
  staff: heading('Staff'),
  services: heading('Services'),
  settings: heading('Settings'),
  imports: '//input[@aria-label="Choose CSV file"]',
  support: '//main//h1',
};
const screens = crowdedDay ? crowdedDayScreens : layoutScreens;
const missing = screens.filter(({ name }) => drawn[name] === undefined).map(({ name }) => name);
if (missing.length > 0) throw new Error(`window_shots.mjs does not know when these screens are drawn: ${missing.join(', ')}`);

// The lines a screen shows while it waits for the repository.
const stillLoading = /\b(Loading|Preparing|Finding|Opening|Checking|Completing|Reading)\b[^\n]*…/;

async function open(session, screen) {
  await session.execute('location.hash = arguments[0]', [screen.route]);
  await session.refresh();
  if (screen.name === 'receipt') {
    const complete = `${checkoutForm}//button[starts-with(normalize-space(), "Complete ") and contains(., "checkout")]`;
    await session.click(await shown(session, 'a checkout to complete', complete));
  }
  if (screen.name === 'messages') {
    await session.click(await shown(session, 'the first recipient', drawn.messages));
  }
  await shown(session, `the ${screen.name} screen`, drawn[screen.name]);
  // Screens fill their panels as the repository answers, saying so ("Loading schedule…") until then.
  await waitFor(`the ${screen.name} screen to finish loading`, async () =>
    stillLoading.test(await session.execute('return document.body.innerText')) ? undefined : true,
  );
}

await mkdir(folder, { recursive: true });
await runWindowStory(
  'window shots',
  tolvane,
  async (session, { step }) => {
    if (crowdedDay) {
      step('writing the crowded day');
      await writeCrowdedDay((operation, ...args) => callRepository(session, operation, args));
      await session.refresh();
    } else {
      step('loading the demo shop through the wizard');
      await nameShop(session, 'Mossgate Grooming Co.');
      await goOn(session, 'Add initial staff');
      await finishSetup(session, 'Load Demo Shop');
    }
    // Seeding the demo shop is a long write under the sanitizers.
    await waitFor('the shop', async () => (await session.findAll('//aside[@aria-label="Primary"]'))[0], 120_000);

    for (const screen of screens.filter(({ name }) => !only || only.includes(name))) {
      for (const appearance of ['light', 'dark']) {
        step(`opening the ${screen.name} screen in ${appearance}`);
        assert.equal(await showAppearance(session, appearance), appearance);
        // The demo shop has one pet to check out: its receipt is shown once and
        // switched to dark where it stands. Every other screen starts afresh.
        if (screen.name !== 'receipt' || appearance === 'light') await open(session, screen);
        assert.equal(await session.execute('return document.documentElement.dataset.theme'), appearance);
        for (const size of sizes) {
          step(`taking the ${screen.name} screen at ${size.width} × ${size.height} in ${appearance}`);
          await resizeWindow(session, size);
          const png = Buffer.from(await session.screenshot(), 'base64');
          // A PNG's header holds its width and height at bytes 16 and 20.
          assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size.width, size.height]);
          await writeFile(join(folder, `${crowdedDay ? 'crowded-' : ''}${screen.name}-${size.width}-${appearance}.png`), png);
        }
      }
    }
  },
  { lifetimeSeconds: 1500 },
);
