// The check-in and grooming screens on a shop snapshot at its limits, in
// headless Chromium against the test host: 10,000 clients, 20,000 pets and
// 4,000 visits, of which a busy today's 150 expected arrivals and 150 pets on
// the grooming board. The page's `getSnapshot` is answered with that snapshot
// (built here, sent as the host would send it); every other call reaches the
// host. Beside it, as the baseline of the same run, the same busy day in a
// shop of 300 clients, pets and visits. Measured per screen and shop, over
// several loads: from the parsed snapshot's answer to the painted queue, the
// bridge's JSON parse before it, and the long tasks (50 ms and more) after the
// answer. The queue counts as painted once its first cards are drawn and its
// counts show the whole queue, so a queue that draws only the cards in view is
// timed the same way as one that draws them all.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_TEST_HOST=build/asan/src/testhost/tolvane-test-host node bench/visit_floor_browser.mjs
import { loadavg } from 'node:os';
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { callRepository, startTestHost } from '../frontend/e2e/testHost.mjs';

process.env.TZ = 'America/Chicago';
const timeZone = 'America/Chicago';
const runs = Number(process.env.TOLVANE_TIMING_RUNS ?? 7);
const limits = { clients: 10_000, pets: 20_000, visits: 4_000, arrivals: 150, onBoard: 150 };
// The baseline: the same busy day in a small shop, measured in the same run.
const smallShop = { clients: 300, pets: 300, visits: 300, arrivals: 150, onBoard: 150 };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => loadavg().map((value) => value.toFixed(2)).join(' ');

/** A shop of the given size; today's visits fall on the local day of `now`. */
function shopSnapshot(counts, settings, now) {
  const iso = (ms) => new Date(ms).toISOString();
  const created = iso(now - 400 * 86_400_000);
  const staff = Array.from({ length: 8 }, (_, s) => ({
    id: `staff-${s}`, firstName: `Groomer${s}`, lastName: 'Lane', displayName: `Groomer ${s}`, role: 'groomer',
    color: '#2e726c', active: true, canTakeAppointments: true, createdAt: created,
  }));
  const clients = Array.from({ length: counts.clients }, (_, c) => ({
    id: `client-${c}`, firstName: `Client${c}`, lastName: 'Family', primaryPhone: `555-${String(c).padStart(7, '0')}`,
    address: { street: '', city: '', state: '', postalCode: '' }, preferredContactMethod: 'sms', accountStatus: 'active',
    createdAt: created, updatedAt: created, totalVisits: 2, lifetimeSpendCents: 14_400,
  }));
  const pets = Array.from({ length: counts.pets }, (_, p) => ({
    id: `pet-${p}`, clientId: `client-${p % counts.clients}`, name: `Pet${p}`, species: 'dog', breed: 'Poodle',
    mixedBreed: false, sex: 'female', status: 'active', createdAt: created, updatedAt: created, photos: [],
    warnings: p % 9 === 0 ? [{ id: `warning-${p}`, petId: `pet-${p}`, type: 'allergy', label: 'Allergy', details: 'Fragrance-free only.', severity: 'critical', active: true, createdAt: created }] : [],
  }));
  const midnight = new Date(now);
  midnight.setHours(0, 0, 0, 0);
  const boardStatuses = ['checked_in', 'in_progress', 'ready_for_pickup', 'completed'];
  const appointments = Array.from({ length: counts.visits }, (_, v) => {
    const today = v < counts.arrivals + counts.onBoard;
    const startsAt = today ? midnight.getTime() + (7 * 60 + (v % 60) * 10) * 60_000 : midnight.getTime() - (1 + (v % 360)) * 86_400_000 + 9 * 3_600_000;
    const status = !today ? 'completed' : v < counts.arrivals ? ['scheduled', 'confirmed', 'arrived'][v % 3] : boardStatuses[v % 4];
    const pet = pets[(v * 7) % counts.pets];
    return {
      id: `appointment-${v}`, clientId: pet.clientId, petId: pet.id, groomerId: `staff-${v % 8}`,
      startsAt: iso(startsAt), endsAt: iso(startsAt + 90 * 60_000), status, source: 'scheduled',
      services: [{ id: `line-${v}`, appointmentId: `appointment-${v}`, serviceName: 'Full Groom', quantity: 1, durationMinutes: 90, originalPriceCents: 7200, adjustedPriceCents: 7200, taxable: true }],
      createdAt: created, updatedAt: created,
    };
  });
  const groomingRecords = appointments
    .filter((visit) => visit.status === 'completed')
    .map((visit, r) => ({
      id: `record-${r}`, appointmentId: visit.id, petId: visit.petId, groomerId: visit.groomerId, performedAt: visit.endsAt,
      serviceSummary: 'Full Groom', priceCents: 7200, haircutStyle: 'Teddy', blade: '#7F', beforePhotoIds: [], afterPhotoIds: [],
    }));
  return { settings, clients, pets, staff, services: [], appointments, groomingRecords, transactions: [], recurrences: [], auditLog: [] };
}

const host = await startTestHost();
const browser = await launchChromium();
try {
  const settings = await callRepository(host, 'updateShopSettings', [{ shopName: 'Large Shop', firstRunComplete: true }]);
  const bodies = {
    limits: JSON.stringify({ ok: true, value: shopSnapshot(limits, settings, Date.now()) }),
    small: JSON.stringify({ ok: true, value: shopSnapshot(smallShop, settings, Date.now()) }),
  };
  let body = bodies.limits;
  const context = await browser.newContext({ timezoneId: timeZone, viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  await page.route('**/__ipc/tolvane_repository', async (route) => {
    const { operation } = JSON.parse(route.request().postData() ?? '{}');
    if (operation === 'getSnapshot') await route.fulfill({ status: 200, contentType: 'application/json', body });
    else await route.continue();
  });
  await page.addInitScript(() => {
    // When the snapshot's answer has been read, and the long tasks since.
    const send = window.fetch.bind(window);
    window.fetch = async (url, init) => {
      const response = await send(url, init);
      if (String(url).includes('/__ipc/') && JSON.parse(init.body).operation === 'getSnapshot') {
        // The bridge reads the answer with json(): its bytes, then the parse, then the screen's turn.
        const text = await response.clone().text();
        window.__snapshotRead = performance.now();
        response.json = async () => {
          const value = JSON.parse(text);
          window.__snapshotAnswered = performance.now();
          return value;
        };
      }
      return response;
    };
    window.__longTasks = [];
    new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((entry) => ({ start: entry.startTime, duration: entry.duration })))).observe({
      type: 'longtask',
    });
  });

  /** One load of the route: answer → painted queue counting `count` visits, and the long tasks in between. */
  async function measure(route, selector, counted, count) {
    await page.goto('about:blank'); // a fresh document each time, not a hash change
    await page.goto(`${host.url}#${route}`);
    return page.evaluate(
      ({ selector, counted, count }) =>
        new Promise((resolve) => {
          const shownCount = () => [...document.querySelectorAll(counted)].reduce((sum, element) => sum + Number(element.textContent), 0);
          const check = () => {
            if (window.__snapshotAnswered === undefined || document.querySelector(selector) === null || shownCount() !== count) return requestAnimationFrame(check);
            requestAnimationFrame(() =>
              setTimeout(() => {
                const painted = performance.now();
                const answered = window.__snapshotAnswered;
                const longTasks = window.__longTasks.filter(({ start }) => start >= answered).map(({ duration }) => Math.round(duration));
                resolve({ toPaint: painted - answered, parse: answered - window.__snapshotRead, longTasks, drawn: document.querySelectorAll(selector).length });
              }),
            );
          };
          check();
        }),
      { selector, counted, count },
    );
  }

  const screens = [
    ['check-in', '/check-in', '.workflow-queue-card', '.workflow-count-badge', limits.arrivals],
    ['grooming', '/grooming', '.grooming-pet-card', '.grooming-board__column-header span', limits.onBoard],
  ];
  const describe = (counts) => `${counts.clients} clients, ${counts.pets} pets, ${counts.visits} visits`;
  console.log(`snapshot at the limits: ${describe(limits)}, ${(bodies.limits.length / 1e6).toFixed(1)} MB of JSON; baseline: ${describe(smallShop)}`);
  for (const [name, route, selector, counted, count] of screens) {
    for (const [label, shop] of [['limits', 'limits'], ['baseline', 'small']]) {
      body = bodies[shop];
      await measure(route, selector, counted, count); // warm the chunk and the browser's caches
      const results = [];
      for (let run = 0; run < runs; run += 1) results.push(await measure(route, selector, counted, count));
      const times = results.map(({ toPaint }) => toPaint);
      const parses = results.map(({ parse }) => parse);
      console.log(
        `${name} (${label}): parsed answer → painted queue of ${count} (${results[0].drawn} cards drawn): median ${median(times).toFixed(1)} ms (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)}) over ${runs} loads; ` +
          `the bridge's JSON parse before it: median ${median(parses).toFixed(1)} ms; ` +
          `long tasks after the answer: ${JSON.stringify(results.map(({ longTasks }) => longTasks))}`,
      );
    }
  }
  console.log(`load average: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
}
