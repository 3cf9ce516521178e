// The checkout screen on a shop snapshot at its limits (4,000 visits, 10,000
// clients, 20,000 pets, 40 pets ready for pickup), in headless Chromium over
// the test host: from the snapshot's answer to the painted pickup queue and
// the first pet's form (the queue counts as painted once its first cards are
// drawn and its badge counts the whole queue, drawn in full or only in view).
// The records are copies of ones the host stored, so
// they have the answer's exact shape; the page is served the big snapshot in
// place of the host's small one.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_TEST_HOST=build/asan/src/testhost/tolvane-test-host node bench/checkout_queue_browser.mjs
import { loadavg } from 'node:os';
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { addGroomers, addHouseholds } from '../frontend/e2e/shopRecords.mjs';
import { callRepository, startTestHost } from '../frontend/e2e/testHost.mjs';

const runs = Number(process.env.TOLVANE_TIMING_RUNS ?? 7);
const limits = { appointments: 4000, clients: 10_000, pets: 20_000 };
const readyForPickup = 40;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => loadavg().map((value) => value.toFixed(2)).join(' ');

/** One stored client, pet, groomer and visit, scaled up to the snapshot's limits. */
async function bigSnapshot(host) {
  const groomers = Object.values(await addGroomers(host, [['Maya', 'Lopez'], ['Theo', 'Park'], ['Ada', 'Stone']]));
  const service = await callRepository(host, 'createService', [
    { name: 'Full Groom', category: 'Groom', description: '', defaultDurationMinutes: 60, defaultPriceCents: 7500, taxable: true },
  ]);
  const { Honey } = await addHouseholds(host, [['Jasper', 'Quinlan', 'Honey']]);
  await callRepository(host, 'addPetWarning', [Honey.id, { type: 'behavior', label: 'Nervous', severity: 'caution' }]).catch(() => undefined);
  await callRepository(host, 'bookAppointment', [
    {
      clientId: Honey.clientId,
      petId: Honey.id,
      groomerId: groomers[0].id,
      startsAt: new Date(Date.now() + 3_600_000).toISOString(),
      source: 'scheduled',
      services: [{ serviceId: service.id }],
    },
  ]);
  const small = await callRepository(host, 'getSnapshot');
  const [client] = small.clients;
  const [pet] = small.pets;
  const [visit] = small.appointments;
  const clients = Array.from({ length: limits.clients }, (_, n) => ({
    ...client,
    id: `client-${n}`,
    firstName: `Client${n}`,
    lastName: `Family${n % 977}`,
  }));
  const pets = Array.from({ length: limits.pets }, (_, n) => ({
    ...pet,
    id: `pet-${n}`,
    clientId: `client-${n % limits.clients}`,
    name: `Pet${n}`,
    warnings: n % 5 === 0 ? pet.warnings : [],
  }));
  const base = Date.parse(visit.startsAt) - 3 * 86_400_000;
  const appointments = Array.from({ length: limits.appointments }, (_, n) => {
    const startsAt = new Date(base + n * 7 * 60_000).toISOString();
    const ready = n % (limits.appointments / readyForPickup) === 0;
    return {
      ...visit,
      id: `visit-${n}`,
      clientId: `client-${n % limits.clients}`,
      petId: `pet-${(n * 2) % limits.pets}`,
      groomerId: groomers[n % groomers.length].id,
      startsAt,
      endsAt: new Date(Date.parse(startsAt) + 3_600_000).toISOString(),
      status: ready ? 'ready_for_pickup' : n % 3 === 0 ? 'completed' : 'scheduled',
      ...(ready ? { readyAt: new Date(base + (readyForPickup - n) * 60_000).toISOString() } : {}),
    };
  });
  return JSON.stringify({ ok: true, value: { ...small, clients, pets, appointments } });
}

const host = await startTestHost();
const browser = await launchChromium();
try {
  await callRepository(host, 'updateShopSettings', [{ shopName: 'Bubbles & Bows', firstRunComplete: true, taxRateBasisPoints: 825 }]);
  const answer = await bigSnapshot(host);
  const context = await browser.newContext({ timezoneId: 'America/Chicago', viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  await page.route(
    (url) => url.pathname.startsWith('/__ipc/'),
    (route) =>
      JSON.parse(route.request().postData() ?? '{}').operation === 'getSnapshot'
        ? route.fulfill({ status: 200, contentType: 'application/json', body: answer })
        : route.continue(),
  );
  await page.addInitScript(() => {
    // When the page has the snapshot's whole answer in hand.
    window.__snapshotAnswered = [];
    const send = window.fetch.bind(window);
    window.fetch = async (url, init) => {
      const response = await send(url, init);
      if (String(url).includes('/__ipc/') && String(init?.body).includes('"getSnapshot"')) {
        await response.clone().text();
        window.__snapshotAnswered.push(performance.now());
      }
      return response;
    };
  });
  await page.goto(`${host.url}#/`);
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  // When the bridge hands the page the snapshot as records, JSON read.
  await page.evaluate(() => {
    const bridge = window.__TOLVANE_BRIDGE__;
    window.__TOLVANE_BRIDGE__ = {
      async invoke(command, args) {
        const value = await bridge.invoke(command, args);
        if (args?.operation === 'getSnapshot') window.__snapshotRead = performance.now();
        return value;
      },
    };
  });

  const timings = [];
  let drawn = 0;
  const pageTimings = [];
  const domTimings = [];
  for (let run = 0; run <= runs; run += 1) {
    await page.evaluate(() => {
      window.location.hash = '#/';
    });
    await page.getByRole('heading', { level: 1 }).first().waitFor();
    await page.evaluate(() => {
      window.__snapshotAnswered = [];
      window.location.hash = '#/checkout';
    });
    const painted = await page.evaluate(
      (count) =>
        new Promise((resolve) => {
          const queueShown = () =>
            document.querySelector('.workflow-queue-card') !== null &&
            Number(document.querySelector('.workflow-count-badge')?.textContent) === count;
          let committed;
          const observer = new MutationObserver(() => {
            if (committed === undefined && queueShown()) committed = performance.now();
          });
          observer.observe(document.body, { childList: true, subtree: true });
          const check = () => {
            if (!queueShown() || document.querySelector('.checkout-form') === null) return requestAnimationFrame(check);
            // The frame after the one that drew the queue: it has been painted.
            requestAnimationFrame(() =>
              setTimeout(() => {
                const now = performance.now();
                observer.disconnect();
                resolve({
                  fromAnswer: now - window.__snapshotAnswered[0],
                  fromRecords: now - window.__snapshotRead,
                  toDom: committed - window.__snapshotRead,
                  drawn: document.querySelectorAll('.workflow-queue-card').length,
                });
              }),
            );
          };
          check();
        }),
      readyForPickup,
    );
    // The first run also fetches the screen's code.
    if (run > 0) {
      timings.push(painted.fromAnswer);
      pageTimings.push(painted.fromRecords);
      domTimings.push(painted.toDom);
      drawn = painted.drawn;
    }
  }
  // The share of that which is reading the JSON text alone.
  const parses = await page.evaluate(
    ([text, count]) =>
      Array.from({ length: count }, () => {
        const started = performance.now();
        JSON.parse(text);
        return performance.now() - started;
      }),
    [answer, runs],
  );
  console.log(
    `snapshot of ${limits.appointments} visits, ${limits.clients} clients, ${limits.pets} pets, ${readyForPickup} ready; ` +
      `${(answer.length / 1e6).toFixed(1)} MB of JSON; ${drawn} queue cards drawn`,
  );
  console.log(
    `answer to painted checkout queue, median of ${runs}: ${median(timings).toFixed(0)} ms ` +
      `(min ${Math.min(...timings).toFixed(0)}, max ${Math.max(...timings).toFixed(0)}); target under 150 ms`,
  );
  console.log(`of which JSON.parse of the answer, median of ${runs}: ${median(parses).toFixed(0)} ms`);
  console.log(
    `records in hand to painted queue (the screen's own work), median of ${runs}: ${median(pageTimings).toFixed(0)} ms ` +
      `(max ${Math.max(...pageTimings).toFixed(0)}); of which records to the queue in the document ${median(domTimings).toFixed(0)} ms`,
  );
  console.log(`load average: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
}
