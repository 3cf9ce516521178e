// The appointment book against the real back end: a visit dragged to another
// lane, refused over a live visit and over the groomer's block, a visit
// cancelled with its reason, and a week of 250 visits shown whole. What the
// page sent is read back from the shop database file itself.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { addGroomers, addHouseholds, addService, openShop, threeHouseholds } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

const pixelsPerMinute = 1.05;
const overlapRefusal =
  'That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow overlap.';
// Wednesday 10 March 2027 in Chicago, still on standard time (UTC−6).
const local = (day, time) => new Date(`2027-03-${day}T${time}:00-06:00`).toISOString();

describe('the schedule against the native test host', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  const groomers = {};
  const pets = {};
  const visits = {};
  let fullGroom;

  const book = (petName, groomerName, startsAt, allowOverlap = false) =>
    callRepository(host, 'bookAppointment', [
      {
        clientId: pets[petName].clientId,
        petId: pets[petName].id,
        groomerId: groomers[groomerName].id,
        startsAt,
        source: 'scheduled',
        services: [{ serviceId: fullGroom.id }],
        allowOverlap,
      },
    ]);

  const lane = (name) => page.getByRole('region', { name, exact: true });
  const notice = (sentence) => page.locator('.schedule-notice').getByText(sentence, { exact: true });
  // Held just below its top, the card's top lands at the given time.
  async function dropOn(cardName, laneName, minutesAfterEight) {
    const grid = lane(laneName).locator('.groomer-lane__grid');
    await grid.evaluate((element) => element.scrollIntoView({ block: 'end' }));
    await page.getByRole('button', { name: cardName, exact: true }).dragTo(grid, {
      sourcePosition: { x: 20, y: 2 },
      targetPosition: { x: 60, y: minutesAfterEight * pixelsPerMinute + 2 },
    });
  }

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    Object.assign(groomers, await addGroomers(host, [
      ['Maya', 'Lopez'],
      ['Theo', 'Park'],
    ]));
    fullGroom = await addService(host, { name: 'Full Groom', category: 'Groom', minutes: 60, cents: 7500 });
    Object.assign(pets, await addHouseholds(host, threeHouseholds));
    visits.honey = await book('Honey', 'Maya', local(10, '09:00'));
    visits.pepper = await book('Pepper', 'Theo', local(10, '11:00'));
    visits.biscuit = await book('Biscuit', 'Maya', local(10, '13:00'));
    await callRepository(host, 'createScheduleBlock', [
      { staffId: groomers.Theo.id, blockType: 'break', title: 'Lunch', startsAt: local(10, '14:00'), endsAt: local(10, '15:00') },
    ]);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { now: new Date(local(10, '08:30')) }));
    await page.goto(`${host.url}#/schedule`);
    await lane('Theo').waitFor();
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('moves a visit to another lane, and refuses a live visit and the groomer’s block there', async () => {
    await lane('Theo').getByTitle('Lunch (Mar 10, 2:00 PM – Mar 10, 3:00 PM)').waitFor();
    await dropOn('9:00 AM Honey, Jasper, Scheduled', 'Theo', 90);
    await notice('Appointment rescheduled.').waitFor();
    await lane('Theo').getByRole('button', { name: '9:30 AM Honey, Jasper, Scheduled' }).waitFor();

    for (const [minutes, what] of [
      [3 * 60 + 15, 'over Pepper'],
      [6 * 60 + 15, 'over the lunch break'],
    ]) {
      await page.locator('.schedule-notice').getByRole('button', { name: 'Dismiss' }).click();
      await dropOn('9:30 AM Honey, Jasper, Scheduled', 'Theo', minutes);
      await notice(overlapRefusal).waitFor();
      assert.ok(await lane('Theo').getByRole('button', { name: '9:30 AM Honey, Jasper, Scheduled' }).isVisible(), what);
    }

    const [stored] = await storedRows(
      host,
      `SELECT a.starts_at, a.ends_at, s.public_id AS groomer FROM appointments a JOIN staff s ON s.id = a.groomer_id WHERE a.public_id = '${visits.honey.id}'`,
    );
    assert.deepEqual(stored, {
      starts_at: Date.parse(local(10, '09:30')),
      ends_at: Date.parse(local(10, '10:30')),
      groomer: groomers.Theo.id,
    });
  });

  it('cancels a visit with its reason, kept in the status history and the audit log', async () => {
    await page.getByRole('button', { name: '1:00 PM Biscuit, Amir, Scheduled', exact: true }).click();
    const inspector = page.getByRole('complementary', { name: 'Appointment for Biscuit' });
    await inspector.getByRole('button', { name: 'Cancelled' }).click();
    await inspector.getByRole('textbox', { name: 'Cancellation reason' }).fill('Owner is travelling');
    await inspector.getByRole('button', { name: 'Confirm', exact: true }).click();
    await notice('Appointment marked cancelled.').waitFor();
    await page.getByRole('button', { name: '1:00 PM Biscuit, Amir, Cancelled', exact: true }).waitFor();

    const history = await storedRows(
      host,
      `SELECT h.previous_status, h.new_status, h.reason FROM appointment_status_history h JOIN appointments a ON a.id = h.appointment_id
       WHERE a.public_id = '${visits.biscuit.id}' ORDER BY h.id`,
    );
    assert.deepEqual(history.at(-1), { previous_status: 'scheduled', new_status: 'cancelled', reason: 'Owner is travelling' });
    const audit = await storedRows(
      host,
      `SELECT entity_public_id AS visit, action FROM audit_log WHERE entity_public_id IN ('${visits.honey.id}', '${visits.biscuit.id}') ORDER BY id`,
    );
    // One row per stored change: the refused drops left none.
    assert.deepEqual(
      audit.map(({ visit, action }) => [visit === visits.honey.id ? 'Honey' : 'Biscuit', action]),
      [
        ['Honey', 'appointment.created'],
        ['Biscuit', 'appointment.created'],
        ['Honey', 'appointment.rescheduled'],
        ['Biscuit', 'appointment.cancelled'],
      ],
    );
  });

  it('shows every visit of a week holding 250', async () => {
    // Monday 22 March 2027 (daylight time, UTC−5): 250 visits stacked over the week, overlap allowed.
    const names = ['Honey', 'Pepper', 'Biscuit'];
    for (let n = 0; n < 250; n += 1) {
      const startsAt = new Date(Date.UTC(2027, 2, 22 + (n % 7), 13 + (n % 10), (n % 4) * 15)).toISOString();
      await book(names[n % 3], n % 2 === 0 ? 'Maya' : 'Theo', startsAt, true);
    }
    await page.clock.setFixedTime(new Date('2027-03-24T15:00:00Z'));
    await page.goto('about:blank');
    await page.goto(`${host.url}#/schedule`);
    await page.getByRole('button', { name: 'Week', exact: true }).click();
    await page.locator('.date-button strong', { hasText: 'Mar 22 – Mar 28, 2027' }).waitFor();
    await page.waitForFunction(() => document.querySelectorAll('.week-appointment').length >= 250);
    assert.equal(await page.locator('.week-appointment').count(), 250);
    const perDay = await page.locator('.week-schedule__day').evaluateAll((days) => days.map((day) => day.querySelectorAll('.week-appointment').length));
    assert.deepEqual(perDay, [36, 36, 36, 36, 36, 35, 35]);
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
