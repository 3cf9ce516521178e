// A booking made with the keyboard alone in the real window, with real X keys
// (xdotool), the way WebKitGTK hands them to the page: from the dashboard's
// "New Appointment" (Enter) into the booking panel, where Shift+Tab on its
// first control (GTK's ISO_Left_Tab, which WebKitGTK names "Unidentified")
// stays inside the panel; the pet found by typing, the day and time typed,
// "Save appointment" pressed with Enter; the focus then rests on the new
// visit's card, and the row in the shop file (sqlite3 shell) starts at the
// time typed. Escape closes a panel opened again and gives the focus back to
// the button that opened it. At 1024 × 700, with a long service menu, a save
// the panel refuses itself (Enter in "Start time" with no service chosen)
// leaves the keyboard in that field with its whole ring in sight, although
// the refusal's sentence drawn above pushes the fields down. Needs a display
// (in_virtual_display.sh), WebKitWebDriver, xdotool and the sqlite3 shell.
//
//   node window_keyboard_booking.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { focusButton, focused, moveFocus, settledFocus, tabTo, tabUntil, untilPage } from './page_focus.mjs';
import { waitFor } from './webdriver_client.mjs';
import { add, seedHousehold, reloadUntil, emptyDashboard, openEveryDay } from './window_household.mjs';
import { runWindowStory } from './window_story.mjs';
import { press, typeText } from './x_keys.mjs';

const run = promisify(execFile);

/** A working day two days from now, at 10:30 on this computer's clock: in the future whatever the hour. */
function chosenStart() {
  const day = new Date();
  day.setDate(day.getDate() + 2);
  day.setHours(10, 30, 0, 0);
  return day;
}

await runWindowStory('window keyboard booking test', process.argv[2], async (session, { dataDir, step }) => {
  step('leaving the first-run screen with a groomer, a service and a household');
  const { pet } = await seedHousehold(session, { shop: { businessHours: openEveryDay('08:00', '18:00') } });
  // Enough services that the panel's time fields lie low in its scrolling body at 1024 × 700.
  const addOns = ['Nail Trim', 'Ear Cleaning', 'Face Trim', 'Teeth Brushing', 'De-shedding', 'Paw Balm', 'Blueberry Facial'];
  for (const name of [...addOns, 'Bandana', 'Flea Rinse', 'Paw Trim', 'Nail Polish', 'Coat Gloss', 'Pad Shave']) {
    const service = { name, category: 'Add-on', description: '', defaultDurationMinutes: 15, defaultPriceCents: 1000, taxable: true };
    await add(session, 'createService', service);
  }
  await reloadUntil(session, 'the dashboard of the loaded page', emptyDashboard);

  step('opening the booking panel from the dashboard with Enter');
  await focusButton(session, 'New Appointment');
  await press('Return');
  const search = await waitFor('the pet search to take the focus', async () => {
    const now = await focused(session);
    return now.name === 'Search for a client or pet' ? now : undefined;
  });
  assert.ok(search.inDialog);

  step('pressing Shift+Tab on the panel’s first control');
  // To the close button, the panel's first control; from there round to its last, never out of it.
  const first = await moveFocus(session, 'shift+Tab');
  assert.deepEqual([first.name, first.inDialog], ['Close booking', true]);
  const wrapped = await moveFocus(session, 'shift+Tab');
  assert.deepEqual([wrapped.name, wrapped.inDialog], ['Save appointment', true], `Shift+Tab went to ${JSON.stringify(wrapped)}`);

  step('finding the pet by typing, and choosing it with Enter');
  await tabTo(session, 'Search for a client or pet');
  await typeText('quill');
  const petButton = /^BBear Newfoundland Dana Quill · phone ending 4821/;
  await untilPage(
    session,
    'the matching pet',
    `return [...document.querySelectorAll('[aria-label="Matching pets"] button')].some((button) => ${petButton}.test(button.textContent.trim())) || null`,
  );
  assert.match((await moveFocus(session, 'Tab')).name, petButton);
  await press('Return');

  step('typing the day and the time');
  const start = chosenStart();
  const dateText = `${String(start.getMonth() + 1).padStart(2, '0')}/${String(start.getDate()).padStart(2, '0')}/${start.getFullYear()}`;
  await tabTo(session, 'Start date');
  await press('ctrl+a', 'BackSpace');
  await typeText(dateText);
  assert.equal((await moveFocus(session, 'Tab')).name, 'Start time');
  await press('ctrl+a', 'BackSpace');
  await typeText('10:30 AM');

  step('saving with Enter on "Save appointment"');
  await tabTo(session, 'Save appointment');
  await press('Return');
  const card = await waitFor('the focus on the new visit’s card', async () => {
    const now = await focused(session);
    return now.visit !== null ? now : undefined;
  });
  assert.match(card.name, /^10:30 AM Bear, Dana, Scheduled$/);

  step('reading the stored visit back from the shop file');
  const { stdout } = await run('sqlite3', [
    '-readonly',
    join(dataDir, 'tolvane.sqlite3'),
    `SELECT starts_at FROM appointments WHERE pet_id = (SELECT id FROM pets WHERE public_id = '${pet.id}')`,
  ]);
  assert.deepEqual(stdout.trim().split('\n').map(Number), [start.getTime()]);
  console.log(`stored visit starts_at ${stdout.trim()} (${new Date(Number(stdout)).toString()})`);

  step('closing a panel opened again with Escape');
  await focusButton(session, 'New appointment');
  await press('Return');
  await waitFor('the panel again', async () => ((await focused(session)).inDialog ? true : undefined));
  await press('Escape');
  const after = await waitFor('the panel to close', async () => {
    const now = await focused(session);
    return now.inDialog ? undefined : now;
  });
  assert.deepEqual([after.tag, after.name], ['BUTTON', 'New appointment']);

  step('refusing a save with no service at 1024 × 700');
  await session.resize(1024, 700);
  await waitFor('the window at 1024 × 700', async () => {
    const [width, height] = await session.execute('return [innerWidth, innerHeight]');
    return width === 1024 && height === 700 ? true : undefined;
  });
  await press('Return');
  await waitFor('the panel again', async () => ((await focused(session)).name === 'Search for a client or pet' ? true : undefined));
  await typeText('quill');
  await untilPage(session, 'the matching pet', `return document.querySelector('[aria-label="Matching pets"] button') ?? null`);
  await moveFocus(session, 'Tab');
  await press('Return');
  await tabUntil(session, 'the Bath service', (now) => now.type === 'checkbox' && now.name.startsWith('Bath'));
  await press('space');
  await tabTo(session, 'Start time');
  await press('Return');
  await untilPage(
    session,
    'the refusal',
    `return document.querySelector('[role="dialog"] [role="alert"]')?.textContent === 'Select a pet and at least one service.' || null`,
  );
  // The sentence is drawn first; the field is brought back into sight on the frame after.
  let refused;
  await waitFor('the field’s whole ring in sight', async () => {
    refused = await settledFocus(session);
    return refused.ring === 'whole' ? true : undefined;
  }, 5_000).catch(() => undefined);
  assert.deepEqual([refused.name, refused.ring], ['Start time', 'whole']);
});
