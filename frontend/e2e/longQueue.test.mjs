// A busy morning's check-in queue against the real back end: forty expected
// pets, of which the queue draws only those in view. A link to a visit far
// down the queue scrolls its card into view, the counts stay the whole
// queue's, a screen reader is told each card's place in it, and the keyboard
// walks every card from the first to the last.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { resultsDir } from './demoShop.mjs';
import { addHouseholds, addService, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

const expected = 40;
const petName = (n) => `Pet${String(n).padStart(2, '0')}`;

describe('a long check-in queue against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  const visits = [];

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    const bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 30, cents: 4500 });
    const pets = await addHouseholds(
      host,
      Array.from({ length: expected }, (_, n) => [`Owner${n + 1}`, 'Family', petName(n + 1)]),
    );
    // Tomorrow from 9:00 on this computer's clock, a minute apart and unassigned, so none
    // overlap and all fall on the page's day whatever the hour the test runs at.
    const morning = new Date();
    morning.setDate(morning.getDate() + 1);
    morning.setHours(8, 0, 0, 0);
    const first = morning.getTime() + 3_600_000;
    for (let n = 1; n <= expected; n += 1) {
      const pet = pets[petName(n)];
      const startsAt = new Date(first + n * 60_000).toISOString();
      visits.push(
        await callRepository(host, 'bookAppointment', [
          { clientId: pet.clientId, petId: pet.id, startsAt, source: 'scheduled', services: [{ serviceId: bath.id }] },
        ]),
      );
    }
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone, now: morning }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const queue = () => page.getByRole('complementary', { name: 'Expected arrivals' });
  const card = (n) => queue().getByRole('button', { name: new RegExp(`^\\d+:\\d\\d [AP]M ${petName(n)} `) });
  const focusedPet = () => page.evaluate(() => document.activeElement?.querySelector('strong')?.textContent);

  it('shows a linked visit far down the queue, and counts and names every card of it', async () => {
    await page.goto(`${host.url}#/check-in?appointment=${visits[34].id}`);
    await page.getByRole('button', { name: `Check in ${petName(35)}` }).waitFor();
    await page.getByText(`${expected} expected`).waitFor();

    const chosen = card(35);
    assert.equal(await chosen.getAttribute('aria-current'), 'true');
    const inView = await chosen.evaluate((button) => {
      const view = button.closest('ul').parentElement.getBoundingClientRect();
      const shown = button.getBoundingClientRect();
      return shown.top >= view.top && shown.bottom <= view.bottom;
    });
    assert.ok(inView, 'the linked card is inside the queue’s scrolled view');

    const items = queue().getByRole('listitem');
    const drawn = await items.count();
    assert.ok(drawn > 0 && drawn < expected, `${drawn} of ${expected} cards drawn`);
    const place = await chosen.locator('xpath=..').evaluate((item) => [item.getAttribute('aria-posinset'), item.getAttribute('aria-setsize')]);
    assert.deepEqual(place, ['35', String(expected)]);

    await mkdir(resultsDir, { recursive: true });
    await page.screenshot({ path: join(resultsDir, 'check-in-long-queue-light.png') });
    await page.getByRole('button', { name: 'Use dark appearance' }).click();
    await page.screenshot({ path: join(resultsDir, 'check-in-long-queue-dark.png') });
    await page.getByRole('button', { name: 'Use light appearance' }).click();
    assert.deepEqual(problems, []);
  });

  it('walks every card by keyboard, from the first to the last, and chooses one with Enter', async () => {
    await queue().getByRole('list').evaluate((list) => list.parentElement.scrollTo(0, 0));
    await card(1).focus();
    const reached = [await focusedPet()];
    for (let n = 2; n <= expected; n += 1) {
      await page.keyboard.press('Tab');
      reached.push(await focusedPet());
    }
    assert.deepEqual(reached, Array.from({ length: expected }, (_, n) => petName(n + 1)));

    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: `Check in ${petName(expected)}` }).waitFor();
    assert.equal(await card(expected).getAttribute('aria-current'), 'true');
    assert.deepEqual(problems, []);
  });
});
