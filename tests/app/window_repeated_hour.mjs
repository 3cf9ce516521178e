// The night the clock goes back, in the real window with real X keys: a visit
// at the second 1:45 AM (standard time) moved to another groomer from the
// schedule's inspector keeps its instant; then its time typed as 1:30 AM and
// the daylight-time showing chosen with an arrow key moves it to the first
// 1:30 AM, where the day grid draws it under "1 AM EDT"; then, after a
// checkout, the next visit booked from the rebooking panel at 1:30 AM that
// night: refused while no showing is chosen, then booked at the second 1:30 AM
// (standard time, chosen with an arrow key), once as one appointment and once
// as the first of a recurring series; last, time blocked from the second
// 1:30 AM, its standard-time showing chosen with an arrow key.
// Each instant is read back from the shop file (sqlite3 shell). The shop's
// clock is America/New_York (TZ). Needs a display (in_virtual_display.sh),
// WebKitWebDriver, xdotool and the sqlite3 shell. Given a folder, it also
// keeps PNGs of the rebooking panel's question at 1024 and 1440 px wide,
// light and dark, for looking at by hand.
//
//   node window_repeated_hour.mjs <path of the tolvane executable> [folder for the screenshots]

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { waitFor } from './webdriver_client.mjs';
import { focusButton, focused, moveFocus, tabTo, tabUntil, untilPage } from './page_focus.mjs';
import { add, seedHousehold, reloadUntil } from './window_household.mjs';
import { callRepository, runWindowStory } from './window_story.mjs';
import { resizeWindow, showAppearance, twoFramesDrawn } from './window_view.mjs';
import { press, typeText } from './x_keys.mjs';

process.env.TZ = 'America/New_York';
const run = promisify(execFile);
const [tolvane, shotsDir] = process.argv.slice(2);

// 1:45 AM EST on 7 November 2027, the second 1:45 AM of that night.
const secondShowing = Date.parse('2027-11-07T06:45:00Z');
// 1:30 AM EST that night, where the rebooked visits and the block start.
const secondHalfPastOne = Date.parse('2027-11-07T06:30:00Z');
const repeatedQuestion = 'The clock goes back on November 7, 2027, so 1:30 AM happens twice that night. Choose 1:30 AM EDT or 1:30 AM EST.';

/**
 * PNGs in `shotsDir` of the rebooking panel with its question, at 1024 × 700
 * and 1440 × 900, light and dark; the window is then shown as it was.
 */
async function shootRebookingQuestion(session) {
  await mkdir(shotsDir, { recursive: true });
  const [width, height, appearance] = await session.execute('return [innerWidth, innerHeight, document.documentElement.dataset.theme]');
  for (const shown of ['light', 'dark']) {
    assert.equal(await showAppearance(session, shown), shown);
    for (const size of [
      { width: 1024, height: 700 },
      { width: 1440, height: 900 },
    ]) {
      await resizeWindow(session, size);
      await session.execute(`document.querySelector('.rebooking-form .repeated-time-choice').scrollIntoView({ block: 'nearest' })`);
      await twoFramesDrawn(session);
      await writeFile(join(shotsDir, `rebooking-question-${size.width}-${shown}.png`), Buffer.from(await session.screenshot(), 'base64'));
    }
  }
  await showAppearance(session, appearance);
  await resizeWindow(session, { width, height });
}

/** Tomorrow at `hour` o'clock on the shop's clock, as an instant. */
function tomorrowAt(hour) {
  const moment = new Date();
  moment.setDate(moment.getDate() + 1);
  moment.setHours(hour, 0, 0, 0);
  return moment.toISOString();
}

await runWindowStory('window repeated hour test', tolvane, async (session, { dataDir, step }) => {
  step('a shop with two groomers and a visit at the second 1:45 AM');
  const { service, groomers, client, pet } = await seedHousehold(session, {
    groomers: [
      ['Maren', 'Holt'],
      ['Zola', 'Park'],
    ],
    typicalService: false,
  });
  const [maren, zola] = groomers;
  const book = (groomer, startsAt) =>
    add(session, 'bookAppointment', {
      clientId: client.id,
      petId: pet.id,
      groomerId: groomer.id,
      startsAt,
      durationMinutes: 60,
      services: [{ serviceId: service.id }],
      source: 'scheduled',
    });
  const visit = await book(maren, new Date(secondShowing).toISOString());
  /** The rows `sql` selects from the shop file, each split at "|"; none is an empty list. */
  const readShop = async (sql) => {
    const { stdout } = await run('sqlite3', ['-readonly', join(dataDir, 'tolvane.sqlite3'), sql]);
    return stdout.trim() === '' ? [] : stdout.trim().split('\n').map((line) => line.split('|'));
  };
  const stored = async () => {
    const [[startsAt, groomer]] = await readShop(
      `SELECT a.starts_at, s.display_name FROM appointments a JOIN staff s ON s.id = a.groomer_id WHERE a.public_id = '${visit.id}'`,
    );
    return { startsAt: Number(startsAt), groomer };
  };
  /** Presses Tab until `name` has the focus, and types `text` over what the field held. */
  const typeInto = async (name, text) => {
    await tabUntil(session, `"${name}"`, (now) => now.name === name);
    await press('ctrl+a', 'BackSpace');
    await typeText(text);
  };

  step('opening the visit in the schedule’s inspector');
  await reloadUntil(session, 'the loaded page', "document.querySelector('main') !== null");
  await session.execute(`location.hash = ${JSON.stringify(`#/schedule?appointment=${visit.id}`)}`);
  await untilPage(session, 'the inspector', `return document.querySelector('form[aria-label="Move or resize"] select') !== null || null`);

  step('choosing the other groomer with keys, and "Move appointment" with Enter');
  await session.execute(`document.querySelector('form[aria-label="Move or resize"] input[type="text"]').focus()`);
  const select = await tabUntil(session, 'the Groomer select', (now) => now.tag === 'SELECT');
  assert.equal(select.value, maren.id);
  await press('z');
  await untilPage(session, 'Zola in the Groomer select', `return document.activeElement.selectedOptions[0]?.textContent === 'Zola' || null`);
  await tabUntil(session, '"Move appointment"', (now) => now.name === 'Move appointment');
  await press('Return');
  await untilPage(session, 'the notice', `return document.body.innerText.includes('Appointment rescheduled.') || null`);
  assert.deepEqual(await stored(), { startsAt: secondShowing, groomer: 'Zola' });
  const shownShowing = `return document.querySelector('form[aria-label="Move or resize"] input[type="radio"]:checked')?.parentElement.textContent ?? null`;
  assert.equal(await untilPage(session, 'the showing chosen', shownShowing), '1:45 AM EST');

  step('typing 1:30 AM and choosing its daylight-time showing with an arrow key');
  await untilPage(session, 'the moved visit in the inspector', `return document.querySelector('form[aria-label="Move or resize"] select')?.selectedOptions[0]?.textContent === 'Zola' || null`);
  await session.execute(`document.querySelector('form[aria-label="Move or resize"] input[type="text"]').focus()`);
  await press('ctrl+a', 'BackSpace');
  await typeText('1:30 AM');
  const showing = await moveFocus(session, 'Tab');
  assert.deepEqual([showing.type, showing.name], ['radio', '1:30 AM EST']);
  await press('Left');
  const chosen = await waitFor('the daylight-time showing chosen', async () => {
    const now = await focused(session);
    return now.name === '1:30 AM EDT' ? now : undefined;
  });
  assert.equal(chosen.type, 'radio');
  await tabUntil(session, '"Move appointment"', (now) => now.name === 'Move appointment');
  await press('Return');
  const firstShowing = Date.parse('2027-11-07T05:30:00Z');
  await waitFor('the visit at the first 1:30 AM', async () => ((await stored()).startsAt === firstShowing ? true : undefined));
  assert.deepEqual(await stored(), { startsAt: firstShowing, groomer: 'Zola' });
  console.log(`stored visit starts_at ${firstShowing} (${new Date(firstShowing).toString()})`);

  step('the day grid telling the two 1 AMs apart, the moved visit under the first');
  const grid = await untilPage(
    session,
    'the moved card on the grid',
    `const card = document.querySelector('.schedule-appointment');
     if (card?.querySelector('.schedule-appointment__time')?.textContent !== '1:30 EDT') return null;
     const hours = [...document.querySelectorAll('.time-label')].slice(0, 3).map((label) => label.textContent + '@' + label.style.top);
     return { hours, card: card.style.top };`,
  );
  assert.deepEqual(grid, { hours: ['1 AM EDT@0px', '1 AM EST@63px', '2 AM@126px'], card: '31.5px' });

  step('checking out a visit of Bear with Maren, and rebooking it at 1:30 AM on the night the clock goes back');
  /** Brings a visit to pickup behind the page, opens its checkout and completes it by keys: the rebooking panel follows. */
  const checkOutByKeys = async (groomer, hour) => {
    const source = await book(groomer, tomorrowAt(hour));
    for (const operation of ['checkInAppointment', 'startGroom', 'completeGroom', 'markReadyForPickup'])
      await callRepository(session, operation, operation === 'checkInAppointment' ? [source.id, {}] : [source.id]);
    await session.execute(`location.hash = ${JSON.stringify(`#/checkout?appointment=${source.id}`)}`);
    await reloadUntil(session, 'Bear’s checkout', `document.querySelector('form[aria-label="Checkout for Bear"]') !== null`);
    const complete = await untilPage(
      session,
      '"Complete … checkout"',
      `return [...document.querySelectorAll('button')].map((button) => button.textContent.trim()).find((text) => /^Complete .* checkout$/.test(text)) ?? null`,
    );
    await focusButton(session, complete);
    await press('Return');
    await untilPage(session, 'the rebooking panel', `return document.getElementById('rebooking-date') !== null || null`);
  };
  /**
   * Types 11/07/2027 and 1:30 AM into the rebooking panel; "save" (the save
   * button's name) is refused with the question while no showing is chosen,
   * and nothing is stored; then the standard-time showing is chosen with an
   * arrow key and the panel saved. `shoot` keeps screenshots of the question.
   */
  const rebookAtSecondHalfPastOne = async (save, { shoot = false } = {}) => {
    const appointments = 'SELECT count(*) FROM appointments';
    const [[before]] = await readShop(appointments);
    await session.execute(`document.getElementById('rebooking-date').focus()`);
    await typeInto('Next appointment date', '11/07/2027');
    await typeInto('Next appointment time', '1:30 AM');
    // The question follows the typing ("1" already happens twice), so it is waited for whole.
    const question = `return document.querySelector('.rebooking-form .repeated-time-choice legend')?.textContent === ${JSON.stringify(repeatedQuestion)} || null`;
    await untilPage(session, `"${repeatedQuestion}" in the rebooking panel`, question);
    const unchosen = await tabUntil(session, 'the showings', (now) => now.type === 'radio');
    assert.equal(unchosen.name, '1:30 AM EDT');
    await tabTo(session, save);
    await press('Return');
    const refusal = `return document.querySelector('.rebooking-form [role="alert"]')?.textContent ?? null`;
    assert.equal(await untilPage(session, 'the refusal', refusal), repeatedQuestion);
    assert.deepEqual(await readShop(appointments), [[before]], 'a rebooking saved without a showing stored a visit');
    if (shoot) await shootRebookingQuestion(session);

    await session.execute(`document.getElementById('rebooking-time').focus()`);
    await tabUntil(session, 'the showings', (now) => now.type === 'radio');
    await press('Right');
    await untilPage(session, 'the standard-time showing chosen', `return document.activeElement.checked && document.activeElement.parentElement.textContent === '1:30 AM EST' || null`);
    await tabTo(session, save);
    await press('Return');
    await untilPage(session, 'the rebooked visit', `return document.querySelector('.rebooking-form') === null || null`);
  };
  await checkOutByKeys(maren, 10);
  await rebookAtSecondHalfPastOne('Book next appointment', { shoot: shotsDir !== undefined });
  const rebooked = await readShop(`SELECT a.starts_at, s.display_name FROM appointments a JOIN staff s ON s.id = a.groomer_id WHERE a.booking_source = 'rebook'`);
  assert.deepEqual(rebooked, [[String(secondHalfPastOne), 'Maren']]);
  console.log(`rebooked visit starts_at ${rebooked[0][0]} (${new Date(secondHalfPastOne).toString()})`);

  step('checking out a visit of Bear with Zola, and rebooking it as a recurring series from that 1:30 AM');
  await checkOutByKeys(zola, 12);
  await focusButton(session, 'Recurring series');
  await press('Return');
  await untilPage(session, 'the series fields', `return document.querySelector('.rebooking-form input[type="number"][max="60"]') !== null || null`);
  await rebookAtSecondHalfPastOne('Book 6 appointments');
  const series = await readShop(
    `SELECT a.starts_at, s.display_name FROM appointments a JOIN staff s ON s.id = a.groomer_id WHERE a.booking_source = 'recurring' ORDER BY a.occurrence_index`,
  );
  assert.equal(series.length, 6);
  assert.deepEqual(series[0], [String(secondHalfPastOne), 'Zola']);
  console.log(`first visit of the series starts_at ${series[0][0]} (${new Date(secondHalfPastOne).toString()})`);

  step('blocking time from the second 1:30 AM, its standard-time showing chosen with an arrow key');
  await session.execute(`location.hash = '#/schedule'`);
  await focusButton(session, 'Add blocked time');
  await press('Return');
  await untilPage(session, 'the block dialog', `return document.querySelector('[role="dialog"] select') === document.activeElement || null`);
  await typeInto('From date', '11/07/2027');
  await typeInto('From time', '1:30 AM');
  const unchosen = await moveFocus(session, 'Tab');
  assert.deepEqual([unchosen.type, unchosen.name], ['radio', '1:30 AM EDT']);
  await press('Right');
  await untilPage(session, 'the standard-time showing chosen', `return document.activeElement.checked && document.activeElement.parentElement.textContent === '1:30 AM EST' || null`);
  await typeInto('Until date', '11/07/2027');
  await typeInto('Until time', '2:30 AM');
  await tabUntil(session, '"Block time"', (now) => now.name === 'Block time');
  await press('Return');
  const storedBlock = async () => {
    const [row] = await readShop('SELECT starts_at, ends_at FROM schedule_blocks ORDER BY id DESC LIMIT 1');
    return row === undefined ? undefined : { startsAt: Number(row[0]), endsAt: Number(row[1]) };
  };
  const block = await waitFor('the stored block', storedBlock);
  assert.deepEqual(block, { startsAt: secondHalfPastOne, endsAt: Date.parse('2027-11-07T07:30:00Z') });
  console.log(`stored block starts_at ${block.startsAt} (${new Date(block.startsAt).toString()})`);
});
