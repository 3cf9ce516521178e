// The Messages screen on the large shop, in headless Chromium against the
// release test host: from the route's change to the first visit of the 61
// days shown and chosen, with every page of visits and each visit's client and
// pet loaded, and when the last page and the last look-up were answered. Then,
// on each fresh open, "555" typed at speed into the search, watched for long
// tasks: from the last key to the last change of the listed visits once no
// request is left and nothing says it is still searching.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host \
//   node bench/messages_browser.mjs
import { copyFile, mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { callRepository, startTestHost } from '../frontend/e2e/testHost.mjs';
import { largeShopPath, loadAverage as load, median, timingRuns } from './browserBench.mjs';

process.env.TZ = 'America/Chicago';
const shop = largeShopPath();
const runs = timingRuns(5);

const host = await startTestHost({
  startTimeoutMs: 300_000,
  async prepareData(dataDir) {
    await mkdir(dataDir, { recursive: true });
    await copyFile(shop, join(dataDir, 'tolvane.sqlite3'));
  },
});
const browser = await launchChromium();
try {
  await callRepository(host, 'updateShopSettings', [{ firstRunComplete: true }]);
  const context = await browser.newContext({ timezoneId: 'America/Chicago', viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.__calls = {};
    window.__answered = {};
    window.__inFlight = 0;
    const send = window.fetch.bind(window);
    window.fetch = (url, init) => {
      if (!String(url).includes('/__ipc/')) return send(url, init);
      // A batch message carries several calls: each is counted, and the messages apart.
      const body = JSON.parse(init.body);
      const operations = (body.calls ?? [body]).map(({ operation }) => operation);
      window.__calls.messages = (window.__calls.messages ?? 0) + 1;
      for (const operation of operations) window.__calls[operation] = (window.__calls[operation] ?? 0) + 1;
      window.__inFlight += 1;
      // When the last answer of each operation came, from the open's start.
      return send(url, init).then(async (response) => {
        const text = await response.text();
        for (const operation of operations) window.__answered[operation] = performance.now() - window.__started;
        window.__inFlight -= 1;
        return new Response(text, { status: response.status, headers: response.headers });
      });
    };
    window.__longTasks = [];
    new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((entry) => entry.duration))).observe({
      type: 'longtask',
    });
  });
  await page.goto(`${host.url}#/`);
  await page.getByRole('navigation').first().waitFor();

  const opens = [];
  let calls;
  let listed;
  const phases = [];
  const searches = [];
  let searchCalls;
  let matched;
  for (let run = 0; run < runs; run += 1) {
    await page.evaluate(() => {
      window.location.hash = '#/';
    });
    await page.waitForTimeout(300);
    // The page notes the moment the first visit is chosen: Playwright's own
    // wait returns some time after it (its polling and a round trip to the
    // page), which would be timed instead.
    await page.evaluate(() => {
      window.__calls = {};
      window.__answered = {};
      window.__opened = undefined;
      const chosen = '[aria-label="Upcoming appointment recipients"] [aria-current="true"]';
      const watcher = new MutationObserver(() => {
        if (document.querySelector(chosen) === null) return;
        window.__opened = performance.now() - window.__started;
        watcher.disconnect();
      });
      watcher.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-current'] });
      window.__started = performance.now();
      window.location.hash = '#/messages';
    });
    const candidates = page.getByRole('region', { name: 'Upcoming appointment recipients' });
    await candidates.locator('[aria-current="true"]').waitFor({ timeout: 900_000 });
    opens.push(await page.evaluate(() => window.__opened));
    calls = await page.evaluate(() => window.__calls);
    phases.push(
      await page.evaluate(() => ({
        visits: window.__answered.listAppointments,
        lookUps: Math.max(window.__answered.getClient ?? 0, window.__answered.getPet ?? 0),
      })),
    );
    listed = await candidates.locator('.count-badge').textContent();

    // The search, timed in the page: from the last key to the last change of
    // the candidate column, read once nothing is in flight and no line says
    // "Searching…" (the page's old one named the whole window's count).
    await page.evaluate(() => {
      const column = document.querySelector('[aria-label="Upcoming appointment recipients"]');
      window.__longTasks = [];
      window.__calls = {};
      window.__changed = undefined;
      window.__searchObserver = new MutationObserver(() => {
        window.__changed = performance.now();
      });
      window.__searchObserver.observe(column, { subtree: true, childList: true, characterData: true });
      column.querySelector('input').addEventListener('keydown', () => (window.__lastKey = performance.now()));
    });
    await candidates.getByRole('searchbox').pressSequentially('555', { delay: 60 });
    await page.waitForFunction(
      () =>
        window.__inFlight === 0 &&
        window.__changed > window.__lastKey &&
        !/^Searching/.test(document.querySelector('[aria-label="Upcoming appointment recipients"] [role="status"]')?.textContent ?? ''),
      undefined,
      { timeout: 900_000, polling: 50 },
    );
    // Nothing more comes once the answer is painted; a late change would be seen here.
    await page.waitForTimeout(500);
    const search = await page.evaluate(() => {
      window.__searchObserver.disconnect();
      return { ms: window.__changed - window.__lastKey, longTasks: window.__longTasks, calls: window.__calls };
    });
    searches.push(search);
    searchCalls = search.calls;
    matched = await candidates.locator('.count-badge').textContent();
  }

  // The baseline in the same run: one page of the window's visits, and 200
  // client look-ups eight in flight, as the open makes them.
  const baseline = await page.evaluate(async () => {
    const invoke = (operation, args) => window.__TOLVANE_BRIDGE__.invoke('tolvane_repository', { operation, args });
    const from = new Date();
    from.setHours(0, 0, 0, 0);
    const window61 = { startsFrom: from.toISOString(), startsBefore: new Date(from.getTime() + 61 * 86_400_000).toISOString() };
    let started = performance.now();
    const { items } = await invoke('listAppointments', [{ ...window61, page: 2, pageSize: 200 }]);
    const onePage = performance.now() - started;
    const ids = items.map((visit) => visit.clientId);
    started = performance.now();
    await Promise.all(
      Array.from({ length: 8 }, async () => {
        while (ids.length > 0) await invoke('getClient', [ids.pop()]);
      }),
    );
    return { onePage, lookUps: performance.now() - started, count: items.length };
  });

  console.log(`61 days of the large shop: ${listed} visits listed; repository calls (and bridge messages) per open: ${JSON.stringify(calls)}`);
  console.log(
    `open to the first visit chosen, median of ${runs}: ${median(opens).toFixed(0)} ms ` +
      `(min ${Math.min(...opens).toFixed(0)}, max ${Math.max(...opens).toFixed(0)}); target under 2000 ms`,
  );
  console.log(
    `of which, medians: every page of visits answered by ${median(phases.map((phase) => phase.visits)).toFixed(0)} ms, ` +
      `the last client or pet look-up by ${median(phases.map((phase) => phase.lookUps)).toFixed(0)} ms`,
  );
  console.log(
    `baseline: one page of 200 visits ${baseline.onePage.toFixed(0)} ms; ${baseline.count} client look-ups, eight in flight, ` +
      `${baseline.lookUps.toFixed(0)} ms (${(baseline.lookUps / baseline.count).toFixed(1)} ms a look-up)`,
  );
  const longTasks = searches.flatMap((search) => search.longTasks);
  console.log(
    `typing "555" at speed after each open (${matched} match), last key to the listed matches, median of ${runs}: ` +
      `${median(searches.map((search) => search.ms)).toFixed(0)} ms (min ${Math.min(...searches.map((search) => search.ms)).toFixed(0)}, ` +
      `max ${Math.max(...searches.map((search) => search.ms)).toFixed(0)}); target under 300 ms; ${longTasks.length} long tasks in all` +
      `${longTasks.length ? `, longest ${Math.max(...longTasks).toFixed(0)} ms` : ''}; repository calls (and bridge messages) of the last search: ` +
      JSON.stringify(searchCalls),
  );
  console.log(`load average: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
}
