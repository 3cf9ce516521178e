// The night the clock goes back, in the real window with real X keys: a visit
// at the second 1:45 AM (standard time) moved to another groomer from the
// schedule's inspector keeps its instant; then its time typed as 1:30 AM and
// the daylight-time showing chosen with an arrow key moves it to the first
// 1:30 AM, where the day grid draws it under "1 AM EDT"; last, time blocked
// from the second 1:30 AM, its standard-time showing chosen with an arrow key.
// Each instant is read back from the shop file (sqlite3 shell). The shop's
// clock is America/New_York (TZ). Needs a display (in_virtual_display.sh),
// WebKitWebDriver, xdotool and the sqlite3 shell.
//
//   node window_repeated_hour.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { waitFor } from './webdriver_client.mjs';
import { focusButton, focused, moveFocus, tabUntil, untilPage } from './page_focus.mjs';
import { add, seedHousehold, reloadUntil } from './window_household.mjs';
import { runWindowStory } from './window_story.mjs';
import { press, typeText } from './x_keys.mjs';

process.env.TZ = 'America/New_York';
const run = promisify(execFile);

// 1:45 AM EST on 7 November 2027, the second 1:45 AM of that night.
const secondShowing = Date.parse('2027-11-07T06:45:00Z');

await runWindowStory('window repeated hour test', process.argv[2], async (session, { dataDir, step }) => {
  step('a shop with two groomers and a visit at the second 1:45 AM');
  const { service, groomers, client, pet } = await seedHousehold(session, {
    groomers: [
      ['Maren', 'Holt'],
      ['Zola', 'Park'],
    ],
    typicalService: false,
  });
  const [maren] = groomers;
  const visit = await add(session, 'bookAppointment', {
    clientId: client.id,
    petId: pet.id,
    groomerId: maren.id,
    startsAt: new Date(secondShowing).toISOString(),
    durationMinutes: 60,
    services: [{ serviceId: service.id }],
    source: 'scheduled',
  });
  const stored = async () => {
    const { stdout } = await run('sqlite3', [
      '-readonly',
      join(dataDir, 'tolvane.sqlite3'),
      `SELECT a.starts_at || ' ' || s.display_name FROM appointments a JOIN staff s ON s.id = a.groomer_id WHERE a.public_id = '${visit.id}'`,
    ]);
    const [startsAt, groomer] = stdout.trim().split(' ');
    return { startsAt: Number(startsAt), groomer };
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

  step('blocking time from the second 1:30 AM, its standard-time showing chosen with an arrow key');
  await focusButton(session, 'Add blocked time');
  await press('Return');
  await untilPage(session, 'the block dialog', `return document.querySelector('[role="dialog"] select') === document.activeElement || null`);
  const typeInto = async (name, text) => {
    await tabUntil(session, `"${name}"`, (now) => now.name === name);
    await press('ctrl+a', 'BackSpace');
    await typeText(text);
  };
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
    const { stdout } = await run('sqlite3', ['-readonly', join(dataDir, 'tolvane.sqlite3'), 'SELECT starts_at, ends_at FROM schedule_blocks ORDER BY id DESC LIMIT 1']);
    const [startsAt, endsAt] = stdout.trim().split('|').map(Number);
    return stdout.trim() === '' ? undefined : { startsAt, endsAt };
  };
  const block = await waitFor('the stored block', storedBlock);
  assert.deepEqual(block, { startsAt: Date.parse('2027-11-07T06:30:00Z'), endsAt: Date.parse('2027-11-07T07:30:00Z') });
  console.log(`stored block starts_at ${block.startsAt} (${new Date(block.startsAt).toString()})`);
});
