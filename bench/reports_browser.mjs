// The reports screen on the large shop, in headless Chromium against the
// release test host, for the last year, the last three years (the shop's
// whole book) and everything (from thirty years back):
//   - the bridge's call alone (getReports from outside the page);
//   - in the page, from a new "From" date to the painted figures of its range,
//     split into the getReports request and what follows its answer. Each
//     run first shows the last week, so that every timed date is a change the
//     page asks a new report for.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host \
//   node bench/reports_browser.mjs
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { callRepository, startLargeShopHost } from '../frontend/e2e/testHost.mjs';
import { largeShopPath, loadAverage as load, median, timingRuns } from './browserBench.mjs';

process.env.TZ = 'America/Chicago';
const timeZone = 'America/Chicago';
const shop = largeShopPath();
const runs = timingRuns(7);
const spread = (values) =>
  `median of ${values.length}: ${median(values).toFixed(0)} ms (min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)})`;

const pad = (number) => String(number).padStart(2, '0');
/** Today less `years` years, local, as the field takes it ("12/16/2025") and as the page sends the range. */
function yearsBack(years) {
  const day = new Date();
  day.setHours(0, 0, 0, 0);
  day.setFullYear(day.getFullYear() - years);
  return day;
}
const typed = (day) => `${pad(day.getMonth() + 1)}/${pad(day.getDate())}/${day.getFullYear()}`;
function rangeFrom(day) {
  const end = new Date();
  end.setHours(0, 0, 0, 0);
  end.setDate(end.getDate() + 1);
  return { from: day.toISOString(), to: end.toISOString() };
}

const host = await startLargeShopHost(shop);
const browser = await launchChromium();
try {
  const spans = [
    { label: 'a year', start: yearsBack(1) },
    { label: 'three years', start: yearsBack(3) },
    { label: 'everything', start: yearsBack(30) },
  ];

  for (const span of spans) {
    span.answer = await callRepository(host, 'getReports', [rangeFrom(span.start)]);
    span.bridge = [];
    for (let run = 0; run < runs; run += 1) {
      const started = performance.now();
      await callRepository(host, 'getReports', [rangeFrom(span.start)]);
      span.bridge.push(performance.now() - started);
    }
  }

  const context = await browser.newContext({ timezoneId: timeZone, viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    // The report requests the page makes, with their times.
    window.__reports = [];
    const send = window.fetch.bind(window);
    window.fetch = async (url, init) => {
      if (!String(url).includes('/__ipc/') || !String(init?.body).includes('"getReports"')) return send(url, init);
      const call = { start: performance.now() };
      window.__reports.push(call);
      try {
        const response = await send(url, init);
        await response.clone().text();
        return response;
      } finally {
        call.end = performance.now();
      }
    };
  });
  await page.goto(`${host.url}#/reports`);
  await page.locator('.report-metric').first().waitFor();
  const from = page.getByLabel('From', { exact: true });

  /** Types `day` into From and answers the times until the figures of `checkouts` sales are painted. */
  async function showFrom(day, checkouts) {
    await page.evaluate(() => {
      window.__reports = [];
      window.__typedAt = performance.now();
    });
    await from.fill(typed(day));
    return page.evaluate(
      (detail) =>
        new Promise((resolve, reject) => {
          const check = () => {
            // Read without thousands separators, which earlier pages did not print.
            const shown = document.querySelector('[aria-label="Completed revenue"] .report-metric__detail')?.textContent.replaceAll(',', '');
            if (shown !== detail || document.querySelector('.reports-page .button--primary[disabled]')) {
              requestAnimationFrame(check);
              return;
            }
            // The frame after the one that drew the figures: they have been painted.
            requestAnimationFrame(() =>
              setTimeout(() => {
                const painted = performance.now();
                const call = window.__reports.at(-1);
                if (call === undefined) {
                  reject(new Error('The figures were painted without a new report request.'));
                  return;
                }
                resolve({ whole: painted - window.__typedAt, request: call.end - call.start, afterAnswer: painted - call.end });
              }),
            );
          };
          check();
        }),
      `${checkouts} completed checkouts`,
    );
  }

  const week = new Date();
  week.setHours(0, 0, 0, 0);
  week.setDate(week.getDate() - 7);
  const weekAnswer = await callRepository(host, 'getReports', [rangeFrom(week)]);
  for (const span of spans) {
    span.page = [];
    for (let run = 0; run < runs; run += 1) {
      await showFrom(week, weekAnswer.revenue.transactionCount);
      span.page.push(await showFrom(span.start, span.answer.revenue.transactionCount));
    }
  }

  for (const span of spans) {
    const { revenue, appointments } = span.answer;
    console.log(
      `${span.label} (from ${typed(span.start)}): ${revenue.transactionCount} completed checkouts, ` +
        `${appointments.total} appointments, ${span.answer.services.length} services, ${span.answer.groomers.length} groomers`,
    );
    console.log(`  the bridge's getReports alone, ${spread(span.bridge)}`);
    console.log(`  in the page, new date to painted figures, ${spread(span.page.map(({ whole }) => whole))}; target under 1000 ms`);
    console.log(`    of which the getReports request, ${spread(span.page.map(({ request }) => request))}`);
    console.log(`    and its answer to the painted figures, ${spread(span.page.map(({ afterAnswer }) => afterAnswer))}`);
  }
  console.log(`load average: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
}
