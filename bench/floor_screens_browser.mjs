// The shop floor's screens (Check-in, Grooming, Checkout) on the generated
// large shop, in headless Chromium through the test host, working on a copy
// of the shop.
// Opening: each run loads the page afresh on the settings screen and waits
// for its reads to be answered, so nothing a screen reads is in the page's
// memory, then times the move to the screen (window.location.hash) to the
// frame after its queue is painted with its count shown: its reads, their
// answers' parse and the render. It does so twice: first with the screen's
// code still to load and start in this document, then, back on settings,
// again with that code in place, the screen reading its data afresh; the
// second is the opening of every day. A run in which the page read nothing
// from the repository is refused.
// Refreshing: from the groomer's "Start groom" on a pet checked in for the
// benchmark (its workbench opened by a fresh load of its link) to the board
// painted again with that pet moved to "In progress": the write and the
// screen's reload after it.
// Each figure is the median over several runs, with the count each screen
// showed and the number of its visits the database holds, so a screen that
// leaves visits out shows it, and the repository calls of the last run (by
// operation: how many, the longest answer's time as the browser saw it, and
// the bytes), so the time can be followed to its reads.
// TOLVANE_PAGE_DIST names another build of the page (its dist folder) to
// serve in place of the host's own, such as the page before a change: the
// same host, shop and machine, so the two come from one sitting. (That page's
// files come through the browser's request interception, uncached.)
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=/path/to/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host node bench/floor_screens_browser.mjs
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { launchChromium, localTimeZone } from '../frontend/e2e/browser.mjs';
import { blankAddress } from '../frontend/e2e/shopRecords.mjs';
import { callRepository, startLargeShopHost, storedRows } from '../frontend/e2e/testHost.mjs';
import { largeShopPath, loadAverage as load, median, timingRuns } from './browserBench.mjs';

const shop = largeShopPath();
const runs = timingRuns(7);
const otherPage = process.env.TOLVANE_PAGE_DIST;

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

const host = await startLargeShopHost(shop);
const browser = await launchChromium();
try {
  const benchPets = await checkInBenchPets(host, runs + 1);
  const context = await browser.newContext({ timezoneId: localTimeZone, viewport: { width: 1440, height: 900 } });
  if (otherPage !== undefined) {
    await context.route(`${host.origin}/**`, async (route) => {
      const { pathname } = new URL(route.request().url());
      if (pathname.startsWith('/__')) return route.continue();
      if (pathname !== '/' && pathname !== '/index.html') return route.fulfill({ path: join(otherPage, pathname) });
      // The other page's document with the host's bridge tag, as the host serves its own (without the bridge the page runs the demo shop).
      const own = await route.fetch();
      const bridgeTag = /<script src="\/__[^"]*"><\/script>/.exec(await own.text());
      if (bridgeTag === null) throw new Error('the host’s page carries no bridge script tag');
      const document = await readFile(join(otherPage, 'index.html'), 'utf8');
      return route.fulfill({ response: own, body: document.replace('<head>', `<head>${bridgeTag[0]}`) });
    });
  }
  const page = await context.newPage();

  // The repository calls the page sends while `recording` is set, each with its operations, time and answer size.
  let recording;
  let inFlight = 0;
  const isRepositoryCall = (request) => new URL(request.url()).pathname.startsWith('/__ipc/tolvane_repository');
  page.on('request', (request) => {
    if (isRepositoryCall(request)) inFlight += 1;
  });
  page.on('requestfailed', (request) => {
    if (isRepositoryCall(request)) inFlight -= 1;
  });
  page.on('requestfinished', (request) => {
    if (!isRepositoryCall(request)) return;
    inFlight -= 1;
    if (recording === undefined) return;
    const body = request.postDataJSON();
    recording.push(
      request.sizes().then(({ responseBodySize }) => ({
        operations: (body.calls ?? [body]).map(({ operation }) => operation),
        ms: request.timing().responseEnd,
        bytes: responseBodySize,
      })),
    );
  });
  /** `measure()`'s answer beside the repository calls the page made meanwhile; a figure with none read nothing and is refused. */
  async function withCalls(measure) {
    recording = [];
    const result = await measure();
    const calls = await Promise.all(recording);
    recording = undefined;
    if (calls.length === 0) throw new Error('the page read nothing from the repository while it was timed');
    return { ...result, calls };
  }

  /** The settings screen shown and every repository call answered. */
  async function settledOnSettings() {
    await page.waitForFunction(
      () => document.querySelector('h1')?.textContent === 'Settings' && document.querySelector('#checkin-title, #grooming-title, #checkout-title') === null,
    );
    while (inFlight > 0) await new Promise((resolve) => setTimeout(resolve, 20));
  }

  /**
   * A fresh document at `route`: nothing of an earlier load is kept in the
   * page's memory (a hash-only move keeps the document, its screens' code and
   * whatever a screen still holds).
   */
  async function loadFresh(route) {
    await page.goto('about:blank');
    await page.goto(`${host.url}#${route}`);
  }

  /** Milliseconds from the move to `screen`'s route to its painted queue, and the count it showed. */
  function timedOpening(screen) {
    return withCalls(() =>
      page.evaluate(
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
      ),
    );
  }

  /**
   * Two openings of `screen` from the settings screen of a fresh document: the
   * first, which also loads and starts the screen's code, and after a move back
   * to settings the next, with that code in place and the screen's data read again.
   */
  async function open(screen) {
    await loadFresh('/settings');
    await settledOnSettings();
    const first = await timedOpening(screen);
    await page.evaluate(() => {
      window.location.hash = '/settings';
    });
    await settledOnSettings();
    return { first, again: await timedOpening(screen) };
  }

  /** One refresh of the board: "Start groom" on `petName`'s visit to the board painted with it in progress. */
  async function refreshBoard({ visit, petName }) {
    // A fresh document, as for the openings: nothing read before is in the page's memory.
    await loadFresh(`/grooming?appointment=${visit.id}`);
    await page.getByRole('heading', { name: petName, level: 2 }).waitFor();
    while (inFlight > 0) await new Promise((resolve) => setTimeout(resolve, 20));
    return withCalls(() =>
      page.evaluate(
        () =>
          new Promise((resolve) => {
            const inProgress = () => Number(document.querySelector('.grooming-board__column--in_progress .grooming-board__column-header span').textContent);
            const before = inProgress();
            const button = [...document.querySelectorAll('[role="group"][aria-label="Grooming actions"] button')].find((each) => each.textContent.includes('Start groom'));
            const started = performance.now();
            button.click();
            const check = () => {
              if (inProgress() !== before + 1) return requestAnimationFrame(check);
              requestAnimationFrame(() => setTimeout(() => resolve({ ms: performance.now() - started })));
            };
            check();
          }),
      ),
    );
  }

  /** The repository calls of one timed run, by operation: how many, the longest answer's time, the bytes of all. */
  function callSummary(calls) {
    const byOperation = new Map();
    for (const { operations, ms, bytes } of calls) {
      const name = operations.length === 1 ? operations[0] : `batch of ${[...new Set(operations)].join('+')}`;
      const entry = byOperation.get(name) ?? { count: 0, longest: 0, bytes: 0 };
      byOperation.set(name, { count: entry.count + 1, longest: Math.max(entry.longest, ms), bytes: entry.bytes + bytes });
    }
    return [...byOperation]
      .map(([name, { count, longest, bytes }]) => `${name} ×${count} (longest ${longest.toFixed(0)} ms, ${(bytes / 1024).toFixed(0)} KB)`)
      .join('; ');
  }

  console.log(`large shop ${shop}; page ${otherPage ?? 'the host’s own'}; ${runs} runs a figure; page time zone ${localTimeZone}`);
  console.log(`load average before: ${load()}`);
  const figure = (times) => `median ${median(times).toFixed(1)} ms (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`;
  for (const screen of screens) {
    const results = [];
    for (let run = 0; run < runs; run += 1) results.push(await open(screen));
    const [{ n: stored }] = await storedRows(host, screen.stored);
    const last = results.at(-1);
    console.log(
      `${screen.name}: open → painted queue: ${figure(results.map(({ again }) => again.ms))}; ` +
        `first in a fresh document, its code loaded: ${figure(results.map(({ first }) => first.ms))}; ` +
        `shows ${last.again.shown} visits (first ${last.first.shown}), the database holds ${stored}\n  its reads: ${callSummary(last.again.calls)}`,
    );
  }
  await refreshBoard(benchPets[0]); // fetches the workbench's code once
  const refreshes = [];
  for (const pet of benchPets.slice(1)) refreshes.push(await refreshBoard(pet));
  console.log(
    `grooming: Start groom → board painted again: ${figure(refreshes.map(({ ms }) => ms))}` +
      `\n  its calls: ${callSummary(refreshes.at(-1).calls)}`,
  );
  console.log(`load average after: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
}
