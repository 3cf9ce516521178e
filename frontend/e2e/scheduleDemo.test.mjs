// The appointment book in a plain browser over the demo shop: lanes, cards,
// the week, dragging and resizing under the demo's booking rules, and the
// inspector's status moves, duplicate and rebooking.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

const pixelsPerMinute = 1.05;

describe('the schedule in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;

  const lane = (name) => page.getByRole('region', { name, exact: true });
  const card = (name) => page.getByRole('button', { name, exact: true });
  const notice = (sentence) => page.locator('.schedule-notice').getByText(sentence, { exact: true });
  const inspector = (pet) => page.getByRole('complementary', { name: `Appointment for ${pet}` });
  const laneCards = (name) =>
    lane(name)
      .locator('.groomer-lane__grid > div > button:first-child')
      .evaluateAll((buttons) => buttons.map((button) => button.getAttribute('aria-label')));

  /**
   * Drops a card on a lane's grid so that its ghost's top is at a time of an
   * 08:00–19:00 grid, the card held `grabbedAt` pixels below its top.
   */
  async function dropOn(cardName, laneName, minutesAfterEight, grabbedAt = 2) {
    const grid = lane(laneName).locator('.groomer-lane__grid');
    // The whole grid in view, so the drop point is on screen.
    await grid.evaluate((element) => element.scrollIntoView({ block: 'end' }));
    await card(cardName).dragTo(grid, {
      sourcePosition: { x: 20, y: grabbedAt },
      targetPosition: { x: 60, y: minutesAfterEight * pixelsPerMinute + grabbedAt },
    });
  }

  /** The resize handle of the named card. */
  const handleOf = (cardName, pet) => card(cardName).locator('xpath=..').getByRole('button', { name: `Resize ${pet}` });

  /** Drags a card's resize handle by `pixels` down (negative: up). */
  async function dragHandle(cardName, pet, pixels) {
    const box = await handleOf(cardName, pet).boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let step = 1; step <= 5; step += 1) await page.mouse.move(x, y + (pixels * step) / 5);
    await page.mouse.up();
  }

  async function screenshots(name) {
    await page.evaluate(() => {
      for (const scrolled of document.querySelectorAll('.app-content, .schedule-scroller')) scrolled.scrollTo(0, 0);
    });
    for (const theme of ['light', 'dark']) {
      await page.evaluate((value) => {
        document.documentElement.dataset.theme = value;
      }, theme);
      await page.screenshot({ path: join(resultsDir, `schedule-${name}-${theme}.png`) });
    }
    await page.evaluate(() => {
      document.documentElement.dataset.theme = 'light';
    });
  }

  /** Adds blocked time through the schedule's own dialog; `from` and `until` are a date and a time as staff type them. */
  async function addBlock({ appliesTo, type, title, from, until }) {
    await page.getByRole('button', { name: 'Add blocked time' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add blocked time' });
    if (appliesTo) await dialog.getByLabel('Applies to').selectOption({ label: appliesTo });
    await dialog.getByLabel('Type').selectOption({ label: type });
    await dialog.getByLabel('Title').fill(title);
    for (const [name, [date, time]] of [['From', from], ['Until', until]]) {
      await dialog.getByLabel(`${name} date`).fill(date);
      await dialog.getByLabel(`${name} time`).fill(time);
    }
    await dialog.getByRole('button', { name: 'Block time' }).click();
    await page.locator('.schedule-notice').getByText('Blocked time added to the schedule.').waitFor();
    await dialog.waitFor({ state: 'detached' });
  }

  before(async () => {
    ({ page, problems } = await shop.open('/schedule'));
    await lane('Maren').waitFor();
  });

  it("shows today's lanes in staff order with their counts and named cards", async () => {
    assert.equal(await page.locator('.date-button strong').textContent(), 'Wednesday, March 12');
    const headers = await page.locator('.groomer-lane__header').evaluateAll((all) => all.map((header) => header.textContent));
    assert.deepEqual(headers, ['Jonah3 appointments', 'Lucia3 appointments', 'Maren4 appointments']);
    assert.deepEqual(await laneCards('Maren'), [
      '8:00 AM Pico, Elena, Completed',
      '11:30 AM Luna, Greta, Checked In',
      '2:00 PM Honey, Jasper, Arrived',
      '5:30 PM Pixel, Léon, Cancelled',
    ]);
    // Only visits that have not begun can be dragged or resized.
    assert.equal(await page.getByRole('button', { name: /^Resize / }).count(), 3);
    await page.getByRole('button', { name: 'Resize Bento' }).waitFor();
  });

  it('reaches every control with Tab, by the names the desk reads', async () => {
    await page.locator('.schedule-heading h1').click();
    const names = [];
    for (let press = 0; press < 40; press += 1) {
      await page.keyboard.press('Tab');
      names.push(await page.evaluate(() => {
        const focused = document.activeElement;
        return focused.getAttribute('aria-label') ?? focused.textContent.trim();
      }));
    }
    const expected = [
      'Day',
      'Week',
      'New appointment',
      'Previous date',
      'Wednesday, March 12Today',
      'Next date',
      'Waitlist',
      'Add blocked time',
      'Refresh',
      '9:30 AM Clover, Felix, In Progress',
      '12:00 PM Ziggy, Hugo, Confirmed',
      'Resize Ziggy',
      '3:30 PM Bento, Kira, Scheduled',
      'Resize Bento',
      '10:00 AM Tank, Greta, Ready for Pickup',
    ];
    assert.deepEqual(names.slice(0, expected.length), expected);
  });

  it('offers the status moves the table allows, and none on a finished, cancelled or no-show visit', async () => {
    const cases = [
      ['12:00 PM Ziggy, Hugo, Confirmed', 'Ziggy', ['Arrived', 'Cancelled', 'No Show', 'Check In']],
      ['1:30 PM Otis, Imani, Scheduled', 'Otis', ['Confirmed', 'Arrived', 'Cancelled', 'No Show', 'Check In']],
      ['2:00 PM Honey, Jasper, Arrived', 'Honey', ['Cancelled', 'No Show', 'Check In']],
      ['11:30 AM Luna, Greta, Checked In', 'Luna', ['Cancelled']],
      ['9:30 AM Clover, Felix, In Progress', 'Clover', ['Cancelled']],
      ['10:00 AM Tank, Greta, Ready for Pickup', 'Tank', []],
      ['8:00 AM Pico, Elena, Completed', 'Pico', []],
      ['5:30 PM Pixel, Léon, Cancelled', 'Pixel', []],
    ];
    for (const [name, pet, moves] of cases) {
      await card(name).click();
      await inspector(pet).waitFor();
      const actions = inspector(pet).getByRole('region', { name: 'Appointment actions' });
      assert.deepEqual(await actions.getByRole('button').allTextContents(), moves, name);
    }
    await card('2:00 PM Honey, Jasper, Arrived').click();
    await inspector('Honey').getByText('Use fragrance-free products only.').waitFor();
    await screenshots('day-inspector');
  });

  it('asks for a reason before cancelling, then cancels and offers nothing more', async () => {
    await card('1:30 PM Otis, Imani, Scheduled').click();
    const otis = inspector('Otis');
    await otis.getByRole('button', { name: 'Cancelled' }).click();
    await otis.getByText('Cancel appointment', { exact: true }).waitFor();
    const reason = otis.getByRole('textbox', { name: 'Cancellation reason' });
    assert.equal(await reason.evaluate((box) => box === document.activeElement), true);
    await reason.fill('   ');
    await otis.getByRole('button', { name: 'Confirm', exact: true }).click();
    await notice('Add a cancellation reason before cancelling the appointment.').waitFor();
    await card('1:30 PM Otis, Imani, Scheduled').waitFor();

    await reason.fill('Owner is travelling');
    await otis.getByRole('button', { name: 'Confirm', exact: true }).click();
    await notice('Appointment marked cancelled.').waitFor();
    await card('1:30 PM Otis, Imani, Cancelled').waitFor();
    assert.equal(await otis.getByRole('region', { name: 'Appointment actions' }).getByRole('button').count(), 0);
    await otis.getByRole('button', { name: 'Close appointment' }).click();
  });

  it('duplicates a visit to the next day and books the next one four weeks out', async () => {
    await card('2:00 PM Honey, Jasper, Arrived').click();
    await inspector('Honey').getByRole('button', { name: 'Duplicate' }).click();
    await notice('Duplicated for Thursday, Mar 13 at 2:00 PM.').waitFor();
    assert.equal(await page.locator('.date-button strong').textContent(), 'Thursday, March 13');
    await card('2:00 PM Honey, Jasper, Scheduled').click();
    await inspector('Honey').getByRole('button', { name: 'Book 4 weeks' }).click();
    await notice('Next visit booked for Thursday, Apr 10 at 2:00 PM.').waitFor();
    assert.equal(await page.locator('.date-button strong').textContent(), 'Thursday, April 10');
    await card('2:00 PM Honey, Jasper, Scheduled').waitFor();
  });

  // Thursday 13 March: Maren has Honey at 9:00, Jonah Bento at 10:30, Lucia Pudding at 11:00; the grid runs 08:00–19:00.
  it('moves a card by drag and drop: refused over a visit, moved to a free slot, landed where its ghost was, held at 18:45', async () => {
    await page.getByRole('button', { name: 'Previous date' }).click();
    await page.getByRole('button', { name: 'Previous date' }).click();
    for (let week = 0; week < 4; week += 1) await page.getByRole('button', { name: 'Previous date' }).click();
    // The date button goes back to today; the next day is Thursday.
    await page.locator('.date-button').click();
    await page.getByRole('button', { name: 'Next date' }).click();
    await card('10:30 AM Bento, Kira, Scheduled').waitFor();

    await dropOn('10:30 AM Bento, Kira, Scheduled', 'Lucia', 3 * 60 + 15);
    await notice('The groomer already has an appointment during this time.').waitFor();
    assert.deepEqual(await laneCards('Jonah'), ['10:30 AM Bento, Kira, Scheduled']);

    await dropOn('10:30 AM Bento, Kira, Scheduled', 'Lucia', 6 * 60);
    await notice('Appointment rescheduled.').waitFor();
    await lane('Lucia').getByRole('button', { name: '2:00 PM Bento, Kira, Scheduled' }).waitFor();
    assert.deepEqual(await laneCards('Jonah'), []);

    // Held 30 px below its top, the card lands where its ghost's top was, not
    // where the pointer is (half an hour later).
    await page.locator('.schedule-notice').getByRole('button', { name: 'Dismiss' }).click();
    await dropOn('2:00 PM Bento, Kira, Scheduled', 'Jonah', 8 * 60, 30);
    await notice('Appointment rescheduled.').waitFor();
    await lane('Jonah').getByRole('button', { name: '4:00 PM Bento, Kira, Scheduled' }).waitFor();

    await page.locator('.schedule-notice').getByRole('button', { name: 'Dismiss' }).click();
    await dropOn('4:00 PM Bento, Kira, Scheduled', 'Jonah', 10 * 60 + 57);
    await notice('Appointment rescheduled.').waitFor();
    await lane('Jonah').getByRole('button', { name: '6:45 PM Bento, Kira, Scheduled' }).waitFor();
  });

  it('resizes from the handle in quarter hours, never below fifteen minutes', async () => {
    // Honey's Full Groom runs two hours; dragging up 63 px takes an hour off.
    await dragHandle('9:00 AM Honey, Jasper, Confirmed', 'Honey', -63);
    await notice('Duration updated to 60 minutes.').waitFor();
    const height = await card('9:00 AM Honey, Jasper, Confirmed').evaluate((button) => button.parentElement.offsetHeight);
    assert.equal(height, Math.round(60 * pixelsPerMinute - 3));

    // Let go over the empty grid above the card: a resize, not a click that books.
    await dragHandle('9:00 AM Honey, Jasper, Confirmed', 'Honey', -100);
    await notice('Duration updated to 15 minutes.').waitFor();
    assert.equal(await page.getByRole('dialog', { name: 'New appointment' }).count(), 0);
    await card('9:00 AM Honey, Jasper, Confirmed').click();
    await inspector('Honey').getByRole('spinbutton', { name: 'Length in minutes' }).waitFor();
    assert.equal(await inspector('Honey').getByRole('spinbutton', { name: 'Length in minutes' }).inputValue(), '15');
  });

  it('moves and resizes from the keyboard through the inspector fields', async () => {
    // Enter on a resize handle puts the keyboard in the inspector's length field.
    await handleOf('9:00 AM Honey, Jasper, Confirmed', 'Honey').focus();
    await page.keyboard.press('Enter');
    const honey = inspector('Honey');
    const length = honey.getByRole('spinbutton', { name: 'Length in minutes' });
    assert.equal(await length.evaluate((field) => field === document.activeElement), true);
    await length.fill('45');
    await page.keyboard.press('Enter');
    await notice('Duration updated to 45 minutes.').waitFor();

    await honey.getByLabel('Start time').fill('3:15 pm');
    await honey.getByRole('combobox', { name: 'Groomer' }).selectOption({ label: 'Lucia' });
    await honey.getByRole('button', { name: 'Move appointment' }).click();
    await notice('Appointment rescheduled.').waitFor();
    await lane('Lucia').getByRole('button', { name: '3:15 PM Honey, Jasper, Confirmed' }).waitFor();
  });

  it('lists the week in columns from Monday, today marked', async () => {
    await inspector('Honey').getByRole('button', { name: 'Close appointment' }).click();
    await page.getByRole('button', { name: 'Week', exact: true }).click();
    const columns = page.locator('.week-schedule__day');
    await columns.first().waitFor();
    const headers = await page.locator('.week-schedule__header').allTextContents();
    assert.deepEqual(headers, ['Mon10', 'Tue11', 'Wed12', 'Thu13', 'Fri14', 'Sat15', 'Sun16']);
    assert.deepEqual(await page.locator('.week-schedule__day.today .week-schedule__header').allTextContents(), ['Wed12']);
    assert.equal(await page.locator('.date-button strong').textContent(), 'Mar 10 – Mar 16, 2025');
    const wednesday = page.getByRole('region', { name: 'Wednesday, March 12' });
    assert.equal(await wednesday.getByRole('button').count(), 10);
    await wednesday.getByRole('button', { name: '2:00 PM Honey, Jasper, Arrived' }).waitFor();
    await screenshots('week');
  });

  // Today again, where blocks are added through the schedule's own dialog.
  it('lists a closure in the banner, draws a titled break, and draws a vacation begun the day before', async () => {
    await page.getByRole('button', { name: 'Day', exact: true }).click();
    await page.locator('.date-button').click();
    await lane('Maren').getByRole('button', { name: '2:00 PM Honey, Jasper, Arrived' }).waitFor();
    await addBlock({ type: 'Shop closure', title: 'Water main repair', from: ['03/12/2025', '5 pm'], until: ['03122025', '8:00 PM'] });
    await page.getByRole('status').filter({ hasText: 'Water main repair: Mar 12, 5:00 PM – Mar 12, 8:00 PM' }).waitFor();

    await addBlock({ appliesTo: 'Jonah', type: 'Break', title: 'Team lunch', from: ['3/12/2025', '12:30 pm'], until: ['3/12/2025', '1:30 pm'] });
    const lunch = lane('Jonah').getByTitle('Team lunch (Mar 12, 12:30 PM – Mar 12, 1:30 PM)');
    assert.equal(await lunch.textContent(), 'Team lunch12:30 PM – 1:30 PM');
    assert.equal(await lunch.getAttribute('class'), 'schedule-block schedule-block--break');

    await addBlock({ appliesTo: 'Lucia', type: 'Vacation', title: 'Coast trip', from: ['3/11/2025', '9am'], until: ['3/13/2025', '1700'] });
    const trip = lane('Lucia').getByTitle(/^Coast trip/);
    const [tripBox, gridBox] = await Promise.all([trip.boundingBox(), lane('Lucia').locator('.groomer-lane__grid').boundingBox()]);
    assert.equal(Math.round(tripBox.y), Math.round(gridBox.y));
    assert.equal(Math.round(tripBox.y + tripBox.height), Math.round(gridBox.y + gridBox.height));
  });

  it('refuses a drop on a groomer’s blocked time', async () => {
    await dropOn('3:30 PM Bento, Kira, Scheduled', 'Lucia', 10 * 60);
    await page
      .locator('.schedule-notice')
      .getByText('That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow overlap.')
      .waitFor();
    await lane('Jonah').getByRole('button', { name: '3:30 PM Bento, Kira, Scheduled', exact: true }).waitFor();
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
