// The page's side of the whole-data snapshot on a large shop: from the page's
// request to the parsed object, split into the answer's arrival and its parse.
// Not a test: run it by hand against a generated large shop, e.g.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/default/src/testhost/tolvane-test-host node e2e/snapshotTiming.mjs
import { launchChromium } from './browser.mjs';
import { startLargeShopHost } from './testHost.mjs';

const shop = process.env.TOLVANE_LARGE_SHOP;
if (!shop) {
  console.error('Set TOLVANE_LARGE_SHOP to the large shop database file (make bench generates one).');
  process.exit(1);
}
const runs = Number(process.env.TOLVANE_TIMING_RUNS ?? 9);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const host = await startLargeShopHost(shop);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(host.url);
  await page.waitForFunction(() => window.__TOLVANE_BRIDGE__ !== undefined);
  const timings = [];
  for (let run = 0; run < runs; run += 1) {
    timings.push(
      await page.evaluate(async () => {
        const token = window.sessionStorage.getItem('tolvane.testHostToken');
        const started = performance.now();
        const response = await fetch('/__ipc/tolvane_repository', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Tolvane-Token': token },
          body: JSON.stringify({ operation: 'getSnapshot', args: [] }),
        });
        const text = await response.text();
        const received = performance.now();
        const answer = JSON.parse(text);
        const parsed = performance.now();
        if (!answer.ok) throw new Error(answer.error);
        return {
          total: parsed - started,
          received: received - started,
          parse: parsed - received,
          bytes: text.length,
          clients: answer.value.clients.length,
          pets: answer.value.pets.length,
        };
      }),
    );
  }
  const last = timings[timings.length - 1];
  console.log(
    `getSnapshot in the page, median of ${runs}: request to parsed object ${median(timings.map((t) => t.total)).toFixed(0)} ms` +
      ` (answer received ${median(timings.map((t) => t.received)).toFixed(0)} ms, JSON.parse ${median(timings.map((t) => t.parse)).toFixed(0)} ms);` +
      ` ${(last.bytes / 1e6).toFixed(1)} MB of text, ${last.clients} clients, ${last.pets} pets`,
  );
} finally {
  await browser.close();
  await host.stop();
}
