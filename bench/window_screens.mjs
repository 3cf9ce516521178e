// Screens in the real window on the large shop: the release `tolvane` binary
// on a copy of the shop, started afresh by WebKitWebDriver for every run.
//   - launch: from the request that starts the window to the first frame
//     after the dashboard shows today's figures (and, apart, to the moment
//     the page began to load), after the clean end of the launch before it,
//     and again with the note of that end taken away, as after another
//     program changed the file, so that start-up checks every row's links,
//     and after a launch that saved a change and was killed (kill -9);
//   - then, reached by real X keys (the sidebar's link focused and Enter
//     pressed), each timed inside the page from the key's own time stamp to
//     the first frame after the screen shows its data: Messages with its
//     first visit chosen and the schedule's day view with its cards, each the
//     first time after launch and again later (the dashboard between them).
// Not a test: run it by hand and read the medians beside the load average.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//     tests/app/in_virtual_display.sh node bench/window_screens.mjs build/default/src/app/tolvane
import { execFileSync } from 'node:child_process';
import { copyFile, mkdir, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { startDriver } from '../tests/app/webdriver_client.mjs';
import { callRepository, runWindowStory } from '../tests/app/window_story.mjs';
import { largeShopPath, loadAverage as load, median, ms, timingRuns } from './browserBench.mjs';
import { inPage, pressControl, untilPage } from './windowPage.mjs';

const tolvane = process.argv[2];
if (!tolvane) {
  console.error('Name the tolvane executable: node bench/window_screens.mjs <path of tolvane>');
  process.exit(1);
}
const shop = largeShopPath();
const runs = timingRuns(5);

// Each screen: its sidebar link and what it shows once its data is in.
const screens = {
  dashboard: { link: 'Dashboard', shows: '.dashboard-page' },
  messages: { link: 'Messages', shows: '[aria-label="Upcoming appointment recipients"] [aria-current="true"]' },
  dayView: { link: 'Schedule', shows: '.day-schedule [data-appointment-id]' },
};

/**
 * In the page: answers, through `done`, the wall-clock time of the first frame
 * after an element matches `shows`, and whether one already did at the first
 * look (the time is then only a bound).
 */
function frameOnceShown(shows, done) {
  const already = document.querySelector(shows) !== null;
  const check = () => {
    if (document.querySelector(shows) === null) {
      requestAnimationFrame(check);
      return;
    }
    requestAnimationFrame(() => done({ at: performance.timeOrigin + performance.now(), already, pageStart: performance.timeOrigin }));
  };
  check();
}

/** In the page: from the next key's time stamp to the first frame after an element matches `shows`, into window.__opened. */
function watchOpening(shows) {
  window.__opened = null;
  let pressed;
  document.addEventListener('keydown', (event) => (pressed ??= event.timeStamp), { capture: true, once: true });
  const check = () => {
    if (pressed === undefined || document.querySelector(shows) === null) {
      requestAnimationFrame(check);
      return;
    }
    requestAnimationFrame(() => (window.__opened = performance.now() - pressed));
  };
  check();
}

/** Opens `screen` by its sidebar link with a real Enter; answers the key to its shown data. */
async function openByKeys(session, screen) {
  await inPage(session, watchOpening, screen.shows);
  await pressControl(session, 'nav a.sidebar-link', screen.link);
  return untilPage(session, `${screen.link} to show its data`, () => window.__opened);
}

/** Starts the window through `driver`; answers the session and the launch's figures, in milliseconds. */
async function launch(driver) {
  const asked = Date.now();
  const session = await driver.openSession({ 'webkitgtk:browserOptions': { binary: tolvane, args: ['--automation'] } });
  const dashboard = await session.executeAsync(`(${frameOnceShown})(...arguments);`, [screens.dashboard.shows]);
  if (dashboard.already) console.log('  (the dashboard was filled before the page could be watched: the launch figure is a bound)');
  return { session, figures: { launch: dashboard.at - asked, pageStart: dashboard.pageStart - asked, pageToDashboard: dashboard.at - dashboard.pageStart } };
}

/** One launch, closed again at once: its launch figures. */
async function launchAndClose(env) {
  const driver = await startDriver(env, 600);
  try {
    const { session, figures } = await launch(driver);
    await session.close();
    return figures;
  } finally {
    await driver.stop();
  }
}

/** One launch after the note of the last clean end was taken away: its launch figures. */
async function launchCheckingEveryRow(env, dataDir) {
  await rm(join(dataDir, '.tolvane-clean-end'), { force: true });
  return launchAndClose(env);
}

/** Kills (kill -9) the window this benchmark started, found by the executable's path it was started with. */
function killWindow() {
  const path = tolvane.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  execFileSync('pkill', ['-KILL', '-f', `^${path}( |$)`]);
}

/** One launch after a launch that saved a change and was killed: its launch figures. */
async function launchAfterAKill(env) {
  const killed = await startDriver(env, 600);
  try {
    const { session } = await launch(killed);
    await callRepository(session, 'updateShopSettings', [{ firstRunComplete: true }]);
    killWindow();
  } finally {
    await killed.stop();
  }
  return launchAndClose(env);
}

/** One launch after a clean end, then the screens by keys: its figures, in milliseconds. */
async function launchOnce(env) {
  const driver = await startDriver(env, 600);
  try {
    const { session, figures } = await launch(driver);
    try {
      await session.resize(1440, 900);
      figures.messagesFirst = await openByKeys(session, screens.messages);
      await openByKeys(session, screens.dashboard);
      figures.dayViewFirst = await openByKeys(session, screens.dayView);
      await openByKeys(session, screens.dashboard);
      figures.messagesLater = await openByKeys(session, screens.messages);
      await openByKeys(session, screens.dashboard);
      figures.dayViewLater = await openByKeys(session, screens.dayView);
      return figures;
    } finally {
      await session.close();
    }
  } finally {
    await driver.stop();
  }
}

const measured = [];
const measuredChecking = [];
const measuredAfterKill = [];
await runWindowStory(
  'window screens benchmark',
  tolvane,
  async (session, { step }) => {
    step('marking the copied shop as set up');
    await callRepository(session, 'updateShopSettings', [{ firstRunComplete: true }]);
  },
  {
    lifetimeSeconds: 1_800,
    async prepareData(dataDir) {
      await mkdir(dataDir, { recursive: true });
      await copyFile(shop, join(dataDir, 'tolvane.sqlite3'));
    },
    async afterwards({ env, dataDir, step }) {
      console.log(`large shop ${shop}; ${tolvane}; ${runs} launches of each kind; load average ${load()}`);
      const shown = (figures) => Object.entries(figures).map(([name, value]) => `${name} ${ms(value)}`).join(', ');
      for (let run = 0; run < runs; run += 1) {
        step(`launch ${run + 1} of ${runs} with every row checked`);
        const checking = await launchCheckingEveryRow(env, dataDir);
        console.log(`  launch ${run + 1}, every row checked: ${shown(checking)}; load average ${load()}`);
        measuredChecking.push(checking);
        step(`launch ${run + 1} of ${runs} after a killed launch`);
        const afterKill = await launchAfterAKill(env);
        console.log(`  launch ${run + 1}, after a killed launch: ${shown(afterKill)}; load average ${load()}`);
        measuredAfterKill.push(afterKill);
        step(`launch ${run + 1} of ${runs} after a clean end`);
        const figures = await launchOnce(env);
        console.log(`  launch ${run + 1}, after a clean end: ${shown(figures)}; load average ${load()}`);
        measured.push(figures);
      }
    },
  },
);

if (measured.length === runs) {
  const medianOf = (name, series = measured) => ms(median(series.map((figures) => figures[name])));
  const launchOf = (series) =>
    `${medianOf('launch', series)} (the page began loading at ${medianOf('pageStart', series)}, and filled it ${medianOf('pageToDashboard', series)} later)`;
  console.log(
    `medians of ${runs}: launch to the filled dashboard after a clean end ${launchOf(measured)}; ` +
      `with every row checked ${launchOf(measuredChecking)}; ` +
      `after a killed launch ${launchOf(measuredAfterKill)}; ` +
      `Messages first opening ${medianOf('messagesFirst')}, later ${medianOf('messagesLater')}; ` +
      `day view first opening ${medianOf('dayViewFirst')}, later ${medianOf('dayViewLater')}; load average ${load()}`,
  );
}
