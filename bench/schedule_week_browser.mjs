// The schedule screen on the large shop, in headless Chromium against the
// release test host: a week of 400 visits over the eight groomers (booked
// through the bridge past the shop's generated horizon, so the week holds that
// many and no more).
//   - the week's range load: every page of visits, the staff, the blocks and
//     each visit's client and pet, from the first request to the last answer;
//   - from that last answer to the painted week;
//   - a drag across a day of 80 cards and the drop's reload, watched for long
//     tasks (the browser's Long Tasks entries, 50 ms and more).
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host \
//   node bench/schedule_week_browser.mjs
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { callRepository, startLargeShopHost } from '../frontend/e2e/testHost.mjs';
import { largeShopPath, loadAverage as load, median, timingRuns } from './browserBench.mjs';

// The page and the bookings share one local clock.
process.env.TZ = 'America/Chicago';
const timeZone = 'America/Chicago';
const shop = largeShopPath();
const runs = timingRuns(7);
const visitsPerGroomerPerDay = 10;

/** Runs `work` over `items` with at most `limit` at a time. */
async function eachLimited(items, limit, work) {
  let next = 0;
  const worker = async () => {
    while (next < items.length) await work(items[next++]);
  };
  await Promise.all(Array.from({ length: limit }, worker));
}

/** Monday 00:00 of the first whole week after the shop's generated book (two months ahead). */
function weekAfterHorizon() {
  const day = new Date();
  day.setHours(0, 0, 0, 0);
  day.setDate(day.getDate() + 70);
  day.setDate(day.getDate() - ((day.getDay() + 6) % 7));
  return day;
}

/** 400 distinct pets with their owners, from the most recent past visits. */
async function distinctPets(host, count) {
  const pets = new Map();
  const before = new Date().toISOString();
  for (let page = 1; pets.size < count; page += 1) {
    const answer = await callRepository(host, 'listAppointments', [
      { startsFrom: new Date(Date.now() - 30 * 86_400_000).toISOString(), startsBefore: before, page, pageSize: 200 },
    ]);
    for (const { petId, clientId } of answer.items) pets.set(petId, clientId);
    if (page >= answer.totalPages) break;
  }
  return [...pets].slice(0, count).map(([petId, clientId]) => ({ petId, clientId }));
}

async function bookTheWeek(host, monday) {
  const bookable = (await callRepository(host, 'listStaff')).filter((staff) => staff.active && staff.canTakeAppointments);
  const groomers = bookable.slice(0, 8);
  const service = (await callRepository(host, 'listServices', [{ pageSize: 50 }])).items.find((item) => item.active);
  const slots = [];
  for (let weekday = 0; weekday < 5; weekday += 1) {
    for (const groomer of groomers) {
      for (let hour = 8; hour < 8 + visitsPerGroomerPerDay; hour += 1) {
        const startsAt = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + weekday, hour);
        slots.push({ groomerId: groomer.id, startsAt: startsAt.toISOString() });
      }
    }
  }
  // Some households of the shop are archived: a pet the repository refuses is passed over for the next.
  const pets = await distinctPets(host, slots.length * 2);
  const booked = new Set();
  let wednesdayVisit;
  await eachLimited(slots, 8, async (slot) => {
    for (;;) {
      const pet = pets.shift();
      if (pet === undefined) throw new Error('The large shop has too few active pets for the week.');
      try {
        const visit = await callRepository(host, 'bookAppointment', [
          { ...slot, ...pet, durationMinutes: 55, source: 'scheduled', services: [{ serviceId: service.id }], allowOverlap: true },
        ]);
        booked.add(pet.petId);
        if (new Date(visit.startsAt).getDay() === 3) wednesdayVisit = visit.id;
        return;
      } catch {
        // The next pet.
      }
    }
  });
  return { groomers: groomers.length, lanes: bookable.length, visits: slots.length, pets: booked.size, wednesdayVisit };
}

const host = await startLargeShopHost(shop);
const browser = await launchChromium();
try {
  const monday = weekAfterHorizon();
  const booked = await bookTheWeek(host, monday);
  const context = await browser.newContext({ timezoneId: timeZone, viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    // Every repository call the page makes, with its operation and times, and how many are in flight.
    window.__calls = [];
    window.__inFlight = 0;
    const send = window.fetch.bind(window);
    window.fetch = async (url, init) => {
      if (!String(url).includes('/__ipc/')) return send(url, init);
      // A batch message carries several calls.
      const body = JSON.parse(init.body);
      const call = { operations: (body.calls ?? [body]).map(({ operation }) => operation), start: performance.now() };
      window.__calls.push(call);
      window.__inFlight += 1;
      try {
        const response = await send(url, init);
        await response.clone().text();
        return response;
      } finally {
        call.end = performance.now();
        window.__inFlight -= 1;
      }
    };
    window.__longTasks = [];
    new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((entry) => entry.duration))).observe({
      type: 'longtask',
    });
  });
  // A link to one of Wednesday's visits opens that day; the link is then let go and the inspector closed.
  await page.goto(`${host.url}#/schedule?appointment=${booked.wednesdayVisit}`);
  const cards = page.locator('.schedule-appointment');
  await page.waitForFunction((count) => document.querySelectorAll('.schedule-appointment').length === count, booked.groomers * visitsPerGroomerPerDay);
  await page.evaluate(() => {
    window.location.hash = '#/schedule';
  });
  await page.getByRole('button', { name: 'Close appointment' }).click();

  /** Waits until no repository call has been in flight for half a second. */
  async function settled() {
    for (let quiet = 0; quiet < 5; quiet = (await page.evaluate(() => window.__inFlight)) === 0 ? quiet + 1 : 0) {
      await page.waitForTimeout(100);
    }
  }

  const weekRuns = [];
  for (let run = 0; run < runs; run += 1) {
    await page.getByRole('button', { name: 'Day', exact: true }).click();
    await settled();
    await page.evaluate(() => {
      window.__calls = [];
      window.__longTasks = [];
    });
    await page.getByRole('button', { name: 'Week', exact: true }).click();
    weekRuns.push(
      await page.evaluate(
        (count) =>
          new Promise((resolve) => {
            const check = () => {
              if (document.querySelectorAll('.week-appointment').length < count) return requestAnimationFrame(check);
              // The frame after the one that drew the week: it has been painted.
              requestAnimationFrame(() =>
                setTimeout(() => {
                  const painted = performance.now();
                  const calls = window.__calls;
                  const first = Math.min(...calls.map(({ start }) => start));
                  const last = Math.max(...calls.map(({ end }) => end));
                  const operations = {};
                  for (const { operations: sent } of calls) {
                    for (const operation of sent) operations[operation] = (operations[operation] ?? 0) + 1;
                  }
                  operations.messages = calls.length;
                  resolve({ load: last - first, paint: painted - last, operations, longTasks: [...window.__longTasks] });
                }),
              );
            };
            check();
          }),
        booked.visits,
      ),
    );
  }

  // The bridge's floor beside the range load: as many calls of the lightest
  // operation (the staff list), eight in flight, as one week load makes.
  const callsPerLoad = Object.entries(weekRuns[0].operations)
    .filter(([name]) => name !== 'messages')
    .reduce((sum, [, count]) => sum + count, 0);
  await settled();
  const floor = await page.evaluate(async (count) => {
    let next = 0;
    const started = performance.now();
    const worker = async () => {
      while (next < count) {
        next += 1;
        await window.__TOLVANE_BRIDGE__.invoke('tolvane_repository', { operation: 'listStaff', args: [] });
      }
    };
    await Promise.all(Array.from({ length: 8 }, worker));
    return performance.now() - started;
  }, callsPerLoad);

  // A drag from the first lane across all eight and a drop on a free slot at the end of the day.
  await page.getByRole('button', { name: 'Day', exact: true }).click();
  await page.waitForFunction((count) => document.querySelectorAll('.schedule-appointment').length === count, booked.groomers * visitsPerGroomerPerDay);
  await page.evaluate(() => {
    window.__longTasks = [];
  });
  const lanes = page.locator('.groomer-lane__grid');
  await lanes.first().evaluate((grid) => grid.scrollIntoView({ block: 'end' }));
  await cards.first().locator('button').first().dragTo(lanes.last(), {
    targetPosition: { x: 60, y: 10 * 60 * 1.05 + 20 },
    steps: 60,
  });
  await page.locator('.schedule-notice').waitFor();
  const notice = await page.locator('.schedule-notice span').textContent();
  await page.waitForTimeout(1500);
  const longTasks = await page.evaluate(() => window.__longTasks);

  const loads = weekRuns.map(({ load }) => load);
  const paints = weekRuns.map(({ paint }) => paint);
  console.log(
    `week of ${booked.visits} visits over ${booked.groomers} groomers (${booked.lanes} lanes), ${booked.pets} distinct pets; ` +
      `repository calls (and bridge messages) per load: ${JSON.stringify(weekRuns[0].operations)}`,
  );
  console.log(`range load, median of ${runs}: ${median(loads).toFixed(0)} ms (min ${Math.min(...loads).toFixed(0)}, max ${Math.max(...loads).toFixed(0)}); target under 1000 ms`);
  console.log(
    `the bridge's floor: ${callsPerLoad} staff-list calls, eight in flight, ${floor.toFixed(0)} ms ` +
      `(${(floor / callsPerLoad).toFixed(1)} ms a call); range load / floor ${(median(loads) / floor).toFixed(2)}`,
  );
  console.log(`answer to painted week, median of ${runs}: ${median(paints).toFixed(0)} ms (max ${Math.max(...paints).toFixed(0)}); target under 200 ms`);
  console.log(
    `drag across a day of ${booked.groomers * visitsPerGroomerPerDay} cards and its reload ("${notice}"): ${longTasks.length} long tasks` +
      `${longTasks.length ? `, longest ${Math.max(...longTasks).toFixed(0)} ms` : ''}; target: none over 50 ms`,
  );
  const weekTasks = weekRuns.flatMap(({ longTasks: tasks }) => tasks);
  console.log(
    `(for comparison, the week loads themselves: ${weekTasks.length} long tasks over ${runs} runs` +
      `${weekTasks.length ? `, longest ${Math.max(...weekTasks).toFixed(0)} ms` : ''})`,
  );
  console.log(`load average: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
}
