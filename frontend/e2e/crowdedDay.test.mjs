// The crowded day (crowdedDay.mjs) in the day view against the real back end:
// one groomer's lane fills the visible width at every window size, so its
// three overlapping cards with long names all show without scrolling either
// way; every line of a card stays inside it, ends in an ellipsis when cut,
// and keeps clear of the resize grip, a short card leaving out whole the
// lines it has no room for. With many groomers the lanes keep their minimum
// width and the day scrolls sideways.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage, windowSizes } from './browser.mjs';
import { crowdedDayNames, writeCrowdedDay } from './crowdedDay.mjs';
import { addGroomers, addHouseholds } from './shopRecords.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

// The day is written and shown in one time zone, so "this morning" is the same day for both.
const timezoneId = 'America/Chicago';
process.env.TZ = timezoneId;

/**
 * Runs in the page. Answers a line for each text of a lane header or a card
 * that runs out of its box, is cut without an ellipsis, or reaches under a
 * card's resize grip. A card's line drawn wholly past its card's edge is a
 * line left out, which the card clips.
 */
function measureLaneTexts() {
  const ownText = (element) =>
    [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim() !== '');
  const faults = [];
  const check = (element, where, box, textBottom) => {
    const text = element.getBoundingClientRect();
    const what = `${where}: "${element.textContent.trim().slice(0, 40)}"`;
    if (text.left > box.right - 1 || text.top > box.bottom - 1) return;
    if (text.left < box.left - 0.5 || text.right > box.right + 0.5) faults.push(`${what} runs out sideways`);
    if (text.bottom > textBottom + 0.5) faults.push(`${what} reaches ${Math.round(text.bottom - textBottom)}px under the bottom`);
    if (element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).textOverflow !== 'ellipsis') {
      faults.push(`${what} is cut without an ellipsis`);
    }
  };
  for (const lane of document.querySelectorAll('.groomer-lane')) {
    const header = lane.querySelector('.groomer-lane__header');
    const box = header.getBoundingClientRect();
    for (const element of [...header.querySelectorAll('*')].filter(ownText)) check(element, 'lane header', box, box.bottom);
  }
  for (const card of document.querySelectorAll('.schedule-appointment')) {
    const where = card.querySelector('.schedule-appointment__open').getAttribute('aria-label');
    const box = card.getBoundingClientRect();
    const lane = card.parentElement.getBoundingClientRect();
    if (box.left < lane.left || box.right > lane.right) faults.push(`${where}: card runs out of its lane`);
    const grip = card.querySelector('.schedule-resize');
    const textBottom = grip ? grip.getBoundingClientRect().top : box.bottom;
    for (const element of [...card.querySelectorAll('*')].filter(ownText)) check(element, where, box, textBottom);
  }
  return faults;
}

/** Runs in the page. The day view's scroller and its lanes' and cards' edges. */
function measureDayView() {
  const scroller = document.querySelector('.schedule-scroller');
  const visibleRight = scroller.getBoundingClientRect().left + scroller.clientLeft + scroller.clientWidth;
  return {
    scrollsSideways: scroller.scrollWidth > scroller.clientWidth,
    scrollsDown: scroller.scrollHeight > scroller.clientHeight,
    laneWidths: [...document.querySelectorAll('.groomer-lane')].map((lane) => Math.round(lane.getBoundingClientRect().width)),
    cardsPastView: [...document.querySelectorAll('.schedule-appointment')]
      .filter((card) => card.getBoundingClientRect().right > visibleRight)
      .map((card) => card.querySelector('.schedule-appointment__open').getAttribute('aria-label')),
  };
}

describe('the crowded day in the day view', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;

  before(async () => {
    host = await startTestHost();
    await writeCrowdedDay((operation, ...args) => callRepository(host, operation, args));
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId }));
    await page.goto(`${host.url}#/schedule`);
    await page.getByText(crowdedDayNames.expected).first().waitFor();
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('fits one groomer’s lane and its three overlapping cards in the window, every line inside its card', async () => {
    const faults = {};
    for (const size of windowSizes) {
      await page.setViewportSize(size);
      const { scrollsSideways, scrollsDown, cardsPastView } = await page.evaluate(measureDayView);
      const texts = await page.evaluate(measureLaneTexts);
      if (scrollsSideways || scrollsDown || cardsPastView.length > 0 || texts.length > 0) {
        faults[size.width] = { scrollsSideways, scrollsDown, cardsPastView, texts };
      }
    }
    assert.deepEqual(faults, {});
  });

  it('keeps many lanes at their minimum width, scrolling sideways, and short cards and long groomer names tidy', async () => {
    await page.setViewportSize({ width: 1024, height: 700 });
    const groomers = await addGroomers(host, [
      ['Anastasia-Valentina Featherstonehaugh-Montmorency', 'Quill'],
      ['Bo', 'Lind'],
      ['Cy', 'Marsh'],
      ['Dee', 'North'],
    ]);
    const { Snickerdoodle: pet } = await addHouseholds(host, [['Philippa', 'Montgomery-Whitcombe', 'Snickerdoodle']]);
    await callRepository(host, 'addPetWarning', [pet.id, { type: 'bite_warning', label: 'Bites when his paws are handled', severity: 'critical' }]);
    const {
      items: [service],
    } = await callRepository(host, 'listServices', [{}]);
    // A 45-minute card has room for two lines above its grip, a 20-minute one for one.
    for (const [hour, minutes] of [
      [13, 45],
      [15, 20],
    ]) {
      const start = new Date();
      start.setHours(hour, 0, 0, 0);
      await callRepository(host, 'bookAppointment', [
        {
          clientId: pet.clientId,
          petId: pet.id,
          groomerId: groomers['Anastasia-Valentina Featherstonehaugh-Montmorency'].id,
          startsAt: start.toISOString(),
          source: 'scheduled',
          durationMinutes: minutes,
          services: [{ serviceId: service.id, durationMinutes: minutes }],
        },
      ]);
    }
    await page.getByRole('button', { name: 'Refresh' }).click();
    await page.getByRole('button', { name: /^3:00 PM Snickerdoodle,/ }).waitFor();

    const { scrollsSideways, laneWidths } = await page.evaluate(measureDayView);
    assert.equal(scrollsSideways, true);
    assert.equal(laneWidths.length, 5);
    assert.ok(laneWidths.every((width) => width >= 205), `lane widths ${laneWidths}`);
    assert.deepEqual(await page.evaluate(measureLaneTexts), []);
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
