// The shop floor of a large shop, on the desktop's back end: a visit booked
// today for a client and a pet that sort after everyone else is checked in,
// groomed and checked out, and at each step the screen's count is the number
// of open visits the shop database holds. Not in the default run: it needs the
// generated large shop (a copy is worked on) and an optimised test host.
//   cd frontend && TOLVANE_LARGE_SHOP=/path/to/large_shop-v2.sqlite3 \
//     TOLVANE_TEST_HOST=../build/bench/src/testhost/tolvane-test-host node --test e2e/largeShopFloor.story.mjs
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { blankAddress } from './shopRecords.mjs';
import { callRepository, startLargeShopHost, storedRows } from './testHost.mjs';

const shop = process.env.TOLVANE_LARGE_SHOP;

/** Today's local midnight and the next, in the time zone the page runs in (this computer's), as stored instants. */
function today() {
  const midnight = new Date();
  midnight.setHours(0, 0, 0, 0);
  const next = new Date(midnight);
  next.setDate(next.getDate() + 1);
  return `${midnight.getTime()} AND ${next.getTime() - 1}`;
}

// What each screen lists, as the database holds it.
const openVisits = {
  expected: () => `SELECT count(*) AS n FROM appointments WHERE status IN ('scheduled','confirmed','arrived') AND starts_at BETWEEN ${today()}`,
  inCare: () =>
    `SELECT count(*) AS n FROM appointments WHERE status IN ('checked_in','in_progress','ready_for_pickup') OR (status = 'completed' AND starts_at BETWEEN ${today()})`,
  waiting: () => `SELECT count(*) AS n FROM appointments WHERE status = 'ready_for_pickup'`,
};

describe('the shop floor of a large shop', { skip: shop === undefined && 'set TOLVANE_LARGE_SHOP', timeout: 600_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let visit;

  before(async () => {
    host = await startLargeShopHost(shop);
    // "Zzyzx" and "Zzz" sort after every generated client and pet.
    const client = await callRepository(host, 'createClient', [
      { firstName: 'Zora', lastName: 'Zzyzx', primaryPhone: '555-201-9988', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    const pet = await callRepository(host, 'createPet', [
      { clientId: client.id, name: 'Zzz Zuzu', species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'female' },
    ]);
    const { items: services } = await callRepository(host, 'listServices');
    // Booked with no groomer, at the start of this quarter hour: today's whatever the hour, and clear of every groomer's book.
    visit = await callRepository(host, 'bookAppointment', [
      {
        clientId: client.id,
        petId: pet.id,
        startsAt: new Date(Math.floor(Date.now() / 900_000) * 900_000).toISOString(),
        source: 'scheduled',
        services: [{ serviceId: services.find((service) => service.active).id }],
      },
    ]);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const stored = async (sql) => (await storedRows(host, sql))[0].n;
  const notice = (text) => page.getByRole('status').getByText(text, { exact: true }).waitFor();

  it('shows the visit in Check-in among all of today’s arrivals, and checks it in', async () => {
    await page.goto(`${host.url}#/check-in?appointment=${visit.id}`);
    const queue = page.getByRole('complementary', { name: 'Expected arrivals' });
    await queue.locator('[aria-current="true"]').getByText('Zzz Zuzu').waitFor();
    const expected = await stored(openVisits.expected());
    assert.ok(expected > 6, `a busy day: ${expected} arrivals expected`);
    assert.equal((await page.locator('.workflow-heading__badge').textContent()).trim(), `${expected} expected`);
    assert.equal(await queue.locator('.workflow-count-badge').textContent(), String(expected));

    await page.getByRole('button', { name: 'Check in Zzz Zuzu' }).click();
    await notice('Zzz Zuzu is checked in and in the grooming queue.');
    await page.locator('.workflow-heading__badge').getByText(`${expected - 1} expected`).waitFor();
    assert.equal(await stored(openVisits.expected()), expected - 1);
  });

  it('grooms it on the board, which counts every pet in care', async () => {
    await page.goto(`${host.url}#/grooming?appointment=${visit.id}`);
    await page.getByRole('heading', { name: 'Zzz Zuzu', level: 2 }).waitFor();
    const boardCount = async () =>
      (await page.locator('.grooming-board__column-header span').allTextContents()).reduce((sum, text) => sum + Number(text), 0);
    assert.equal(await boardCount(), await stored(openVisits.inCare()));

    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await actions.getByRole('button', { name: 'Start groom' }).click();
    await notice('Groom started for Zzz Zuzu.');
    await actions.getByRole('button', { name: 'Complete groom' }).click();
    await notice('Groom completed for Zzz Zuzu. Review, then mark ready for pickup.');
    await actions.getByRole('button', { name: 'Ready for pickup' }).click();
    await page.getByRole('dialog', { name: 'Ready for pickup' }).getByRole('button', { name: 'Mark ready without text' }).click();
    await notice('Zzz Zuzu moved to the pickup queue. No text sent.');
    await actions.getByText('Waiting for pickup').waitFor();
    assert.equal(await boardCount(), await stored(openVisits.inCare()));
  });

  it('checks it out from the pickup queue, which counts every visit ready', async () => {
    await page.goto(`${host.url}#/checkout?appointment=${visit.id}`);
    const form = page.getByRole('form', { name: 'Checkout for Zzz Zuzu' });
    await form.waitFor();
    const waiting = await stored(openVisits.waiting());
    assert.equal((await page.locator('.workflow-heading__badge').textContent()).trim(), `${waiting} waiting`);

    await form.getByRole('button', { name: /^Complete .* checkout$/ }).click();
    await page.getByRole('article', { name: 'Completed receipt' }).waitFor();
    await page.locator('.workflow-heading__badge').getByText(`${waiting - 1} waiting`).waitFor();
    const [checkedOut] = await storedRows(
      host,
      `SELECT a.status, (SELECT count(*) FROM transactions t WHERE t.appointment_id = a.id AND t.status = 'completed') AS sales
         FROM appointments a WHERE a.public_id = '${visit.id}'`,
    );
    assert.deepEqual(checkedOut, { status: 'completed', sales: 1 });
    assert.equal(await stored(openVisits.waiting()), waiting - 1);
    assert.deepEqual(problems, []);
  });
});
