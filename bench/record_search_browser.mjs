// The search boxes a person types into on the large shop (50,000 clients,
// 75,000 pets), in headless Chromium against the release test host: the
// Clients and Pets screens, the search palette (Ctrl+K) and the booking
// panel's pet search. "ross" and "bisc" are typed a key at a time, as a person
// types, and for each keystroke the time from its input event to the next
// frame is taken (the box must never wait for the search), with the handler
// time of the key events the browser's Event Timing reports (those reaching
// 16 ms to paint); long tasks (50 ms and more) are counted;
// and the time from the last key to the painted list of that text is noted.
// The painted rows are checked against the repository's own first answer for
// the text, after the page's request for the whole text was answered, so an
// answer for an earlier prefix can never be the one left showing.
// Beside it, for reference, the same search asked of the host directly.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host \
//   node bench/record_search_browser.mjs
// Before and after in one run: add TOLVANE_BASELINE_TEST_HOST=<a host built from main's page>.
// TOLVANE_SEARCH_BOXES=palette,booking times only the boxes named (clients, pets, palette, booking).
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { callRepository, startLargeShopHost, testHostPath } from '../frontend/e2e/testHost.mjs';
import { largeShopPath, loadAverage as load, median, ms, p90, timingRuns } from './browserBench.mjs';
import { bookingPetSearch, clientSearch, paletteSearch, petSearch } from './searchBoxes.mjs';

const shop = largeShopPath();
const runs = timingRuns(5);
const keyDelayMs = Number(process.env.TOLVANE_KEY_DELAY_MS ?? 120);
const words = ['ross', 'bisc'];
const searchbox = (name) => (page) => page.getByRole('searchbox', { name });
const paletteBox = (page) => page.getByRole('dialog', { name: 'Search Tolvane' }).getByRole('combobox');
const bookingBox = (page) => page.getByRole('dialog', { name: 'New appointment' }).getByRole('searchbox', { name: 'Search for a client or pet' });

/** Presses Escape until the dialog named `name` has closed (a search box may take the first one). */
async function closeDialog(page, name) {
  const dialog = page.getByRole('dialog', { name });
  for (let presses = 0; (await dialog.count()) > 0; presses += 1) {
    if (presses === 3) throw new Error(`Escape did not close the "${name}" dialog`);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached', timeout: 5_000 }).catch(() => {});
  }
}

/**
 * Each box: where it lives, the dialog that holds it, how it is made ready
 * for a word (emptied, or its dialog opened afresh), where its rows and their titles are drawn, the text
 * it shows while a search is still on its way, and the repository's own
 * titles for a word (asked through `ask(operation, args)`).
 */
const boxes = [
  {
    ...clientSearch,
    key: 'clients',
    label: '/clients',
    route: '/clients',
    box: searchbox(clientSearch.searchLabel),
    async ready(page) {
      await this.box(page).fill('');
      await page.getByRole('region', { name: 'Client search results' }).getByText(/^[\d,]+ clients?$/).waitFor({ timeout: 120_000 });
    },
  },
  {
    ...petSearch,
    key: 'pets',
    label: '/pets',
    route: '/pets',
    box: searchbox(petSearch.searchLabel),
    async ready(page) {
      await this.box(page).fill('');
      await page.getByRole('region', { name: 'Pet search results' }).getByText(/^[\d,]+ pets?$/).waitFor({ timeout: 120_000 });
    },
  },
  {
    // Each word is typed into a palette opened afresh, as a person opens it to look something up.
    ...paletteSearch,
    key: 'palette',
    label: 'palette',
    route: '/',
    box: paletteBox,
    async ready(page) {
      await closeDialog(page, this.dialog);
      await page.getByRole('navigation').first().waitFor({ timeout: 120_000 });
      await page.keyboard.press('Control+k');
      await page.getByText('Find anything in Tolvane').waitFor();
    },
  },
  {
    // Each word is typed into a booking panel opened afresh from the schedule.
    ...bookingPetSearch,
    key: 'booking',
    label: 'booking panel',
    route: '/schedule',
    box: bookingBox,
    async ready(page) {
      await closeDialog(page, this.dialog);
      await page.getByRole('button', { name: 'New appointment' }).click({ timeout: 120_000 });
      await this.box(page).waitFor();
    },
  },
];
const only = process.env.TOLVANE_SEARCH_BOXES?.split(',');
const screens = boxes.filter(({ key }) => !only || only.includes(key));

// Installed before the page's own scripts: each input event's time to the next
// frame, the last input's time, and the long tasks.
function instrument() {
  window.__keystrokes = [];
  window.__longTasks = [];
  // The bodies of the repository requests answered, to tell the answer for the whole text from an earlier prefix's.
  window.__answered = [];
  const send = window.fetch.bind(window);
  window.fetch = async (url, init) => {
    const response = await send(url, init);
    if (String(url).includes('/__ipc/')) window.__answered.push(String(init?.body));
    return response;
  };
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
 * `word`: the page's request naming the word has been answered, the box no
 * longer says it is searching, and its rows are the repository's answer.
 */
function paintedListOf({ results, titles, busy, word, names }) {
  const region = () => document.querySelector(results);
  const shows = () => {
    const asked = JSON.stringify(word);
    if (!window.__answered.some((body) => body.includes(asked))) return false;
    if (busy && (region()?.textContent ?? '').includes(busy)) return false;
    const rows = [...(region()?.querySelectorAll(titles) ?? [])].map((title) => title.textContent);
    return JSON.stringify(rows) === JSON.stringify(names);
  };
  // The answer is noted outside the DOM, so each frame looks again as well as each change.
  return new Promise((resolve) => {
    const check = () => {
      if (!shows()) {
        requestAnimationFrame(check);
        return;
      }
      requestAnimationFrame(() => resolve(performance.now() - window.__lastInput));
    };
    check();
  });
}

/** Types every word in every box against one host; adds each word's timings to `pooled`. */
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
      for (const word of words) {
        // For reference: the same search asked of the host directly, without a page.
        const bare = [];
        let expected;
        for (let run = 0; run < runs; run += 1) {
          const started = performance.now();
          expected = await screen.expected((operation, args) => callRepository(host, operation, args), word);
          bare.push(performance.now() - started);
        }
        const keystrokes = [];
        const toList = [];
        let longTasks = [];
        let slowKeys = [];
        for (let run = 0; run < runs; run += 1) {
          await screen.ready(page);
          await page.evaluate(() => {
            window.__keystrokes = [];
            window.__longTasks = [];
            window.__slowKeys = [];
            window.__answered = [];
          });
          const painted = page.evaluate(paintedListOf, { results: screen.results, titles: screen.titles, busy: screen.busy, word, names: expected });
          await screen.box(page).pressSequentially(word, { delay: keyDelayMs });
          toList.push(await painted);
          const shown = await page.locator(screen.results).locator(screen.titles).allTextContents();
          if (JSON.stringify(shown) !== JSON.stringify(expected)) {
            throw new Error(`${screen.label} "${word}" shows ${JSON.stringify(shown)}, not the repository's ${JSON.stringify(expected)}`);
          }
          const timings = await page.evaluate(() => ({ keys: window.__keystrokes, long: window.__longTasks, slow: window.__slowKeys }));
          keystrokes.push(...timings.keys);
          longTasks = longTasks.concat(timings.long);
          slowKeys = slowKeys.concat(timings.slow);
        }
        const key = `${screen.label} "${word}"`;
        pooled[key] ??= { keystrokes: [], slowKeys: [], toList: [] };
        pooled[key].keystrokes.push(...keystrokes);
        pooled[key].slowKeys.push(...slowKeys);
        pooled[key].toList.push(...toList);
        console.log(
          `${label}: ${key} (${expected.length} rows listed, ${runs} runs): keystroke to next frame median ${ms(median(keystrokes))}, p90 ${ms(p90(keystrokes))}, ` +
            `worst ${ms(Math.max(...keystrokes))} over ${keystrokes.length} keys; key events reaching 16 ms to paint ${slowKeys.length}` +
            `${slowKeys.length ? `, their handlers median ${ms(median(slowKeys))}, p90 ${ms(p90(slowKeys))}, worst ${ms(Math.max(...slowKeys))}` : ''}; long tasks while typing ${longTasks.length}` +
            `${longTasks.length ? ` (worst ${ms(Math.max(...longTasks))})` : ''}; last key to painted list median ${ms(median(toList))}, ` +
            `worst ${ms(Math.max(...toList))} (the bare search alone: median ${ms(median(bare))}); load average ${load()}`,
        );
      }
      if (screen.dialog) await closeDialog(page, screen.dialog);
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
  const figures = ({ keystrokes, slowKeys, toList }) =>
    `keystroke to next frame median ${ms(median(keystrokes))}, p90 ${ms(p90(keystrokes))}, worst ${ms(Math.max(...keystrokes))}; ` +
    `slow key handlers ${slowKeys.length ? `p90 ${ms(p90(slowKeys))}, worst ${ms(Math.max(...slowKeys))}` : 'none'}; ` +
    `last key to painted list median ${ms(median(toList))}`;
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
