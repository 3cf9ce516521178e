// The shop floor's screens (Check-in, Grooming, Checkout) on the generated
// large shop, in headless Chromium through the test host, working on a copy
// of the shop. Opening: from the route's change (the screen's code already
// fetched once) to its queue painted with its count shown. Refreshing: from
// the groomer's "Start groom" on a pet checked in for the benchmark to the
// board painted again with that pet moved to "In progress" (the write and the
// screen's reload after it). Each figure is the median over several runs,
// with the count each screen showed and the number of its visits the database
// holds, so a screen that leaves visits out shows it.
// TOLVANE_PAGE_DIST names another build of the page (its dist folder) to
// serve in place of the host's own, such as the page before a change: the
// same host, shop and machine, so the two come from one sitting.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=/path/to/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host node bench/floor_screens_browser.mjs
import { copyFile, mkdir } from 'node:fs/promises';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { launchChromium, localTimeZone } from '../frontend/e2e/browser.mjs';
import { blankAddress } from '../frontend/e2e/shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from '../frontend/e2e/testHost.mjs';

const shop = process.env.TOLVANE_LARGE_SHOP;
if (!shop) {
  console.error('Set TOLVANE_LARGE_SHOP to the large shop database file (tolvane-generate-large-shop writes one).');
  process.exit(1);
}
const runs = Number(process.env.TOLVANE_TIMING_RUNS ?? 7);
const otherPage = process.env.TOLVANE_PAGE_DIST;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => loadavg().map((value) => value.toFixed(2)).join(' ');

const midnight = new Date();
midnight.setHours(0, 0, 0, 0);
const nextMidnight = new Date(midnight);
nextMidnight.setDate(nextMidnight.getDate() + 1);
const today = `starts_at >= ${midnight.getTime()} AND starts_at < ${nextMidnight.getTime()}`;

// Each screen: its route, when its queue is painted, the count it shows, and its visits in the database.
const screens = [
  {
    name: 'check-in',
    route: '/check-in',
    ready: () => document.querySelector('#checkin-title') !== null && document.querySelector('.workflow-heading__badge') !== null,
    shown: () => Number.parseInt(document.querySelector('.workflow-heading__badge').textContent.trim(), 10),
    stored: `SELECT count(*) AS n FROM appointments WHERE status IN ('scheduled','confirmed','arrived') AND ${today}`,
  },
  {
    name: 'grooming',
    route: '/grooming',
    ready: () => document.querySelector('#grooming-title') !== null && document.querySelector('.grooming-board') !== null,
    shown: () => [...document.querySelectorAll('.grooming-board__column-header span')].reduce((sum, span) => sum + Number(span.textContent), 0),
    stored: `SELECT count(*) AS n FROM appointments WHERE status IN ('checked_in','in_progress','ready_for_pickup') OR (status = 'completed' AND ${today})`,
  },
  {
    name: 'checkout',
    route: '/checkout',
    ready: () => document.querySelector('#checkout-title') !== null && document.querySelector('.workflow-heading__badge') !== null,
    shown: () => Number.parseInt(document.querySelector('.workflow-heading__badge').textContent.trim(), 10),
    stored: `SELECT count(*) AS n FROM appointments WHERE status = 'ready_for_pickup'`,
  },
];

/** Pets checked in for the refresh runs: one household, a visit each at the start of this quarter hour, no groomer. */
async function checkInBenchPets(host, count) {
  const client = await callRepository(host, 'createClient', [
    { firstName: 'Bench', lastName: 'Aardvark', primaryPhone: '555-201-7766', address: blankAddress, preferredContactMethod: 'sms' },
  ]);
  const { items: services } = await callRepository(host, 'listServices');
  const startsAt = new Date(Math.floor(Date.now() / 900_000) * 900_000).toISOString();
  const visits = [];
  for (let n = 0; n < count; n += 1) {
    const pet = await callRepository(host, 'createPet', [
      { clientId: client.id, name: `Aaa Bench ${n}`, species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'female' },
    ]);
    const visit = await callRepository(host, 'bookAppointment', [
      { clientId: client.id, petId: pet.id, startsAt, source: 'scheduled', services: [{ serviceId: services.find((service) => service.active).id }] },
    ]);
    await callRepository(host, 'checkInAppointment', [visit.id, {}]);
    visits.push({ visit, petName: pet.name });
  }
  return visits;
}

const host = await startTestHost({
  startTimeoutMs: 300_000,
  async prepareData(dataDir) {
    await mkdir(dataDir, { recursive: true });
    await copyFile(shop, join(dataDir, 'tolvane.sqlite3'));
  },
});
// The generated shop has never been through the first-run setup.
await callRepository(host, 'updateShopSettings', [{ firstRunComplete: true }]);
const browser = await launchChromium();
try {
  const benchPets = await checkInBenchPets(host, runs + 1);
  const context = await browser.newContext({ timezoneId: localTimeZone, viewport: { width: 1440, height: 900 } });
  if (otherPage !== undefined) {
    await context.route(`${host.origin}/**`, (route) => {
      const { pathname } = new URL(route.request().url());
      if (pathname.startsWith('/__')) return route.continue();
      return route.fulfill({ path: join(otherPage, pathname === '/' ? 'index.html' : pathname) });
    });
  }
  const page = await context.newPage();

  /** One opening of `screen` from the settings screen: milliseconds to the painted queue, and the count it showed. */
  async function open(screen) {
    await page.goto(`${host.url}#/settings`);
    await page.locator('h1').first().waitFor();
    return page.evaluate(
      ({ route, ready, shown }) =>
        new Promise((resolve) => {
          const isReady = new Function(`return (${ready})()`);
          const count = new Function(`return (${shown})()`);
          const started = performance.now();
          window.location.hash = route;
          const check = () => {
            if (document.querySelector('.workflow-loading') !== null || !isReady()) return requestAnimationFrame(check);
            requestAnimationFrame(() => setTimeout(() => resolve({ ms: performance.now() - started, shown: count() })));
          };
          check();
        }),
      { route: screen.route, ready: screen.ready.toString(), shown: screen.shown.toString() },
    );
  }

  /** One refresh of the board: "Start groom" on `petName`'s visit to the board painted with it in progress. */
  async function refreshBoard({ visit, petName }) {
    await page.goto(`${host.url}#/grooming?appointment=${visit.id}`);
    await page.getByRole('heading', { name: petName, level: 2 }).waitFor();
    return page.evaluate(
      () =>
        new Promise((resolve) => {
          const inProgress = () => Number(document.querySelector('.grooming-board__column--in_progress .grooming-board__column-header span').textContent);
          const before = inProgress();
          const button = [...document.querySelectorAll('[role="group"][aria-label="Grooming actions"] button')].find((each) => each.textContent.includes('Start groom'));
          const started = performance.now();
          button.click();
          const check = () => {
            if (inProgress() !== before + 1) return requestAnimationFrame(check);
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started)));
          };
          check();
        }),
    );
  }

  console.log(`large shop ${shop}; page ${otherPage ?? 'the host’s own'}; ${runs} runs a figure; page time zone ${localTimeZone}`);
  for (const screen of screens) {
    await open(screen); // fetches the screen's code and warms the caches
    const results = [];
    for (let run = 0; run < runs; run += 1) results.push(await open(screen));
    const times = results.map(({ ms }) => ms);
    const [{ n: stored }] = await storedRows(host, screen.stored);
    console.log(
      `${screen.name}: open → painted queue: median ${median(times).toFixed(1)} ms (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)}); ` +
        `shows ${results.at(-1).shown} visits, the database holds ${stored}`,
    );
  }
  await refreshBoard(benchPets[0]); // warms the workbench
  const refreshes = [];
  for (const pet of benchPets.slice(1)) refreshes.push(await refreshBoard(pet));
  console.log(
    `grooming: Start groom → board painted again: median ${median(refreshes).toFixed(1)} ms (min ${Math.min(...refreshes).toFixed(1)}, max ${Math.max(...refreshes).toFixed(1)})`,
  );
  console.log(`load average: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
}
