// The Clients and Pets search boxes on the large shop (50,000 clients, 75,000
// pets), in headless Chromium against the release test host. "ross" and "bisc"
// are typed a key at a time, as a person types, and for each keystroke the
// time from its input event to the next frame is taken (the box must never
// wait for the search), with the handler time of the key events the browser's
// Event Timing reports (those reaching 16 ms to paint); long tasks (50 ms and
// more) are counted;
// and the time from the last key to the painted list of that text is noted.
// The painted rows are checked against the repository's own first page for the
// text, so an answer for an earlier prefix can never be the one left showing.
// Beside it, for reference, the same search asked of the host directly.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host \
//   node bench/record_search_browser.mjs
// Before and after in one run: add TOLVANE_BASELINE_TEST_HOST=<a host built from main's page>.
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { callRepository, startLargeShopHost, testHostPath } from '../frontend/e2e/testHost.mjs';
import { largeShopPath, loadAverage as load, timingRuns } from './browserBench.mjs';

const shop = largeShopPath();
const runs = timingRuns(5);
const keyDelayMs = Number(process.env.TOLVANE_KEY_DELAY_MS ?? 120);
const words = ['ross', 'bisc'];
const screens = [
  { route: '/clients', box: 'Search clients', results: 'Client search results', operation: 'searchClients', name: (c) => `${c.firstName} ${c.lastName}`.trim() || c.preferredName },
  { route: '/pets', box: 'Search pets', results: 'Pet search results', operation: 'searchPets', name: (p) => p.name },
];

/** The value at the given fraction of the sorted values: 0.5 the median, 0.9 the value nine in ten stay under. */
const percentile = (values, fraction) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * fraction))];
const median = (values) => percentile(values, 0.5);
const p90 = (values) => percentile(values, 0.9);
const ms = (value) => `${value.toFixed(1)} ms`;

// Installed before the page's own scripts: each input event's time to the next
// frame, the last input's time, and the long tasks.
function instrument() {
  window.__keystrokes = [];
  window.__longTasks = [];
  document.addEventListener(
    'input',
    (event) => {
      const started = event.timeStamp;
      window.__lastInput = started;
      requestAnimationFrame(() => window.__keystrokes.push(performance.now() - started));
    },
    true,
  );
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__longTasks.push(entry.duration);
  }).observe({ type: 'longtask' });
  // The browser's own account of the key events that reached 16 ms from the key to the painted frame:
  // how long their handlers ran, the controlled box's render included.
  window.__slowKeys = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (/^key|^input|^beforeinput/.test(entry.name)) window.__slowKeys.push(entry.processingEnd - entry.processingStart);
    }
  }).observe({ type: 'event', durationThreshold: 16 });
}

/**
 * Resolves, in the page, at the first frame that shows the list answering
 * `word`: its summary names the word, nothing is loading, and its rows are the
 * repository's first page for it. (The summary follows the deferred text at
 * once, a moment before the search for it starts, so it alone would stop the
 * clock while the rows of an earlier prefix still show.)
 */
function paintedListOf([resultsName, word, names]) {
  const region = () => document.querySelector(`[aria-label="${resultsName}"]`);
  const shows = () => {
    const text = region()?.textContent ?? '';
    const rows = [...(region()?.querySelectorAll('li strong') ?? [])].map((title) => title.textContent);
    return text.includes(`Matching “${word}”`) && !/Finding (clients|pets)…/.test(text) && JSON.stringify(rows) === JSON.stringify(names);
  };
  return new Promise((resolve) => {
    const check = () => {
      if (!shows()) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now() - window.__lastInput));
    };
    const observer = new MutationObserver(check);
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    check();
  });
}

/** Types every word in both screens against one host; adds each word's timings to `pooled`. */
async function measure(label, pooled) {
  const host = await startLargeShopHost(shop);
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    await context.addInitScript(instrument);
    const page = await context.newPage();
    console.log(`${label}: load average before: ${load()}`);
    for (const screen of screens) {
      await page.goto(`${host.url}#${screen.route}`);
      const results = page.getByRole('region', { name: screen.results });
      await results.getByText(/^Page 1 of \d+$/).waitFor({ timeout: 120_000 });
      const box = page.getByRole('searchbox', { name: screen.box });
      for (const word of words) {
        // For reference: the same search asked of the host directly, without a page.
        const bare = [];
        let expected;
        for (let run = 0; run < runs; run += 1) {
          const started = performance.now();
          const answer = await callRepository(host, screen.operation, [word, { page: 1, pageSize: 20 }]);
          bare.push(performance.now() - started);
          expected = answer.items.map(screen.name);
        }
        const keystrokes = [];
        const toList = [];
        let longTasks = [];
        let slowKeys = [];
        for (let run = 0; run < runs; run += 1) {
          await box.fill('');
          await results.getByText(/^\d+ (clients?|pets?)$/).waitFor({ timeout: 120_000 });
          await page.evaluate(() => {
            window.__keystrokes = [];
            window.__longTasks = [];
            window.__slowKeys = [];
          });
          const painted = page.evaluate(paintedListOf, [screen.results, word, expected]);
          await box.pressSequentially(word, { delay: keyDelayMs });
          toList.push(await painted);
          const shown = await results.getByRole('listitem').evaluateAll((rows) => rows.map((row) => row.querySelector('strong').textContent));
          if (JSON.stringify(shown) !== JSON.stringify(expected)) {
            throw new Error(`${screen.route} "${word}" shows ${JSON.stringify(shown)}, not the repository's ${JSON.stringify(expected)}`);
          }
          const timings = await page.evaluate(() => ({ keys: window.__keystrokes, long: window.__longTasks, slow: window.__slowKeys }));
          keystrokes.push(...timings.keys);
          longTasks = longTasks.concat(timings.long);
          slowKeys = slowKeys.concat(timings.slow);
        }
        const key = `${screen.route} "${word}"`;
        pooled[key] ??= { keystrokes: [], slowKeys: [] };
        pooled[key].keystrokes.push(...keystrokes);
        pooled[key].slowKeys.push(...slowKeys);
        console.log(
          `${label}: ${screen.route} "${word}" (${expected.length} rows on page 1, ${runs} runs): keystroke to next frame median ${ms(median(keystrokes))}, p90 ${ms(p90(keystrokes))}, ` +
            `worst ${ms(Math.max(...keystrokes))} over ${keystrokes.length} keys; key events reaching 16 ms to paint ${slowKeys.length}` +
            `${slowKeys.length ? `, their handlers median ${ms(median(slowKeys))}, p90 ${ms(p90(slowKeys))}, worst ${ms(Math.max(...slowKeys))}` : ''}; long tasks while typing ${longTasks.length}` +
            `${longTasks.length ? ` (worst ${ms(Math.max(...longTasks))})` : ''}; last key to painted list median ${ms(median(toList))}, ` +
            `worst ${ms(Math.max(...toList))} (the bare search alone: median ${ms(median(bare))}); load average ${load()}`,
        );
      }
    }
  } finally {
    await browser.close();
    await host.stop();
  }
}

// With TOLVANE_BASELINE_TEST_HOST (a host built from the page to compare with),
// the two take turns for TOLVANE_AB_ROUNDS rounds and the pooled figures are
// set side by side, so one command gives the before, the after and their ratios.
const contenders = [['this page', testHostPath()]];
const baselineHost = process.env.TOLVANE_BASELINE_TEST_HOST;
if (baselineHost) contenders.unshift(['baseline', baselineHost]);
const rounds = baselineHost ? Number(process.env.TOLVANE_AB_ROUNDS ?? 2) : 1;
const pooled = Object.fromEntries(contenders.map(([label]) => [label, {}]));
for (let round = 0; round < rounds; round += 1) {
  for (const [label, path] of contenders) {
    process.env.TOLVANE_TEST_HOST = path;
    await measure(label, pooled[label]);
  }
}
if (baselineHost) {
  const figures = ({ keystrokes, slowKeys }) =>
    `keystroke to next frame median ${ms(median(keystrokes))}, p90 ${ms(p90(keystrokes))}, worst ${ms(Math.max(...keystrokes))}; ` +
    `slow key handlers ${slowKeys.length ? `p90 ${ms(p90(slowKeys))}, worst ${ms(Math.max(...slowKeys))}` : 'none'}`;
  const ratio = (after, before) => (before > 0 ? (after / before).toFixed(2) : '-');
  for (const key of Object.keys(pooled.baseline)) {
    const before = pooled.baseline[key];
    const after = pooled['this page'][key];
    console.log(
      `${key} over ${rounds} rounds: baseline ${figures(before)} | this page ${figures(after)} | ` +
        `ratio median ${ratio(median(after.keystrokes), median(before.keystrokes))}, p90 ${ratio(p90(after.keystrokes), p90(before.keystrokes))}; ` +
        `load average ${load()}`,
    );
  }
}
