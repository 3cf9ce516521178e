// A shop opened and a visit run by the keyboard alone in the real window,
// with real X keys (xdotool): "Start Fresh" pressed on the first-run screen,
// the dashboard's buttons that open another screen, a visit booked from the
// dashboard, checked in from the schedule's inspector, groomed on the grooming
// board (its notes box opened by "Add note") with the owner texted that it is
// ready for pickup, and checked out; then the restore chooser opened from
// Settings and cancelled with Escape in the file dialog; last, "hello" and
// Enter typed after checking in one of two pets named Biscuit, the other
// next in the queue. After each action the focus rests on a named control, never on the
// page's body, and its focus ring shows whole: read in the page and seen in a
// screenshot of the window, where the ring's colour must surround the
// control. The shop file (sqlite3 shell) holds the visit checked out, its
// sale and the pickup text, only the Biscuit checked in by the person checked
// in, and no "hello". Needs a display (in_virtual_display.sh), WebKitWebDriver,
// xdotool and the sqlite3 shell.
//
//   node window_keyboard_floor.mjs <path of the tolvane executable> [folder for the screenshots]

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { focusButton, focused, moveFocus, settledFocus, tabTo, untilPage } from './page_focus.mjs';
import { readPng } from './png_pixels.mjs';
import { waitFor } from './webdriver_client.mjs';
import { add, seedHousehold, reloadUntil, emptyDashboard, openEveryDay } from './window_household.mjs';
import { runWindowStory } from './window_story.mjs';
import { goOn, nameShop, setUpToLaunch } from './window_wizard.mjs';
import { answerDialog, press, typeText } from './x_keys.mjs';

const run = promisify(execFile);
const [tolvane, shotsDir] = process.argv.slice(2);

/** The focus ring's colour in the light theme (--focus-ring); close enough to tell it from the amber texts (#8f5c16). */
const ringColour = [0xa3, 0x74, 0x17];
const isRing = ([red, green, blue]) =>
  Math.abs(red - ringColour[0]) + Math.abs(green - ringColour[1]) + Math.abs(blue - ringColour[2]) < 40;

/**
 * Whether the ring's colour shows on all four sides of the focused control's
 * box, within the ring's width either side of its edges (a ring drawn outside
 * or inside them), in a screenshot of the window.
 */
function ringSeen(png, { x, y, width, height }) {
  const image = readPng(png);
  const band = (edge) => [-6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6].map((offset) => edge + offset);
  const along = (from, length) => [0.25, 0.5, 0.75].map((part) => Math.round(from + part * length));
  const inside = (px, py) => px >= 0 && py >= 0 && px < image.width && py < image.height;
  const seen = (points) => points.some(([px, py]) => inside(px, py) && isRing(image.pixel(px, py)));
  const sides = {
    left: along(y, height).every((py) => seen(band(Math.round(x)).map((px) => [px, py]))),
    right: along(y, height).every((py) => seen(band(Math.round(x + width)).map((px) => [px, py]))),
    top: along(x, width).every((px) => seen(band(Math.round(y)).map((py) => [px, py]))),
    bottom: along(x, width).every((px) => seen(band(Math.round(y + height)).map((py) => [px, py]))),
  };
  return Object.entries(sides)
    .filter(([, shown]) => !shown)
    .map(([side]) => side);
}

let shot = 0;
/** Asserts the focus rests on a control named as `expected` (a string or a pattern) with its whole ring, in the page and on screen. */
async function expectFocusShown(session, what, expected) {
  const named = (name) => (expected instanceof RegExp ? expected.test(name) : name === expected);
  // The page may pass the focus on once more as its data arrives (the booked visit's card once the book shows it).
  let now;
  await waitFor(`${what}: the focus on ${expected}`, async () => {
    now = await settledFocus(session);
    return named(now.name) ? true : undefined;
  }).catch(() => assert.fail(`${what}: the focus is on "${now?.name}", not ${expected}`));
  assert.equal(now.ring, 'whole', `${what}: the ring of "${now.name}"`);
  // A notice drawn above the control after the focus moved shifts it down the
  // window, so its box is read again with each screenshot until they agree.
  let png;
  let unseen;
  await waitFor(`${what}: the ring of "${now.name}" on screen`, async () => {
    now = await settledFocus(session);
    png = Buffer.from(await session.screenshot(), 'base64');
    unseen = ringSeen(png, now.box);
    return unseen.length === 0 && named(now.name) ? true : undefined;
  }).catch(() => undefined);
  shot += 1;
  if (shotsDir !== undefined) await writeFile(join(shotsDir, `${String(shot).padStart(2, '0')}-${what.replaceAll(' ', '-')}.png`), png);
  assert.ok(named(now.name), `${what}: the focus left ${expected} for "${now.name}"`);
  assert.deepEqual(unseen, [], `${what}: sides of "${now.name}" without the ring on screen`);
  console.log(`${what}: focus on "${now.name}", ring whole`);
}

/** Puts the keyboard on the sidebar's link to `route`, where a screen's part of the story starts, and follows it with Enter. */
async function openByLink(session, route, heading) {
  await session.execute(`document.querySelector('nav a[href="#${route}"]').focus()`);
  await press('Return');
  await untilPage(session, `the ${heading} screen`, `return document.querySelector('#main-content h1')?.textContent === arguments[0] || null`, [heading]);
}

/** Presses Shift+Tab until the control named `name` has the focus. */
async function tabBackTo(session, name) {
  let now = await focused(session);
  for (let presses = 0; presses < 40 && now.name !== name; presses += 1) now = await moveFocus(session, 'shift+Tab');
  assert.equal(now.name, name);
}

/** Presses Tab until the focused control's name matches `pattern`, and answers that name. */
async function tabToMatching(session, pattern) {
  let now = await focused(session);
  for (let presses = 0; presses < 60 && !pattern.test(now.name); presses += 1) now = await moveFocus(session, 'Tab');
  assert.match(now.name, pattern);
  return now.name;
}

/** A quarter hour at least 30 minutes from now, today on this computer's clock. */
/**
 * A quarter hour today for Bear's visit, which the check-in screen lists:
 * half an hour on, or, late in the evening when that falls past the shop's
 * last slot (23:45) or into tomorrow, an hour back.
 */
function visitStartToday() {
  const now = new Date();
  const soon = new Date(now.getTime() + 30 * 60_000);
  soon.setMinutes(Math.ceil(soon.getMinutes() / 15) * 15, 0, 0);
  const lastSlot = new Date(now);
  lastSlot.setHours(23, 45, 0, 0);
  if (soon <= lastSlot) return soon;
  const earlier = new Date(now.getTime() - 60 * 60_000);
  earlier.setMinutes(Math.floor(earlier.getMinutes() / 15) * 15, 0, 0);
  return earlier;
}

if (shotsDir !== undefined) await mkdir(shotsDir, { recursive: true });

await runWindowStory('window keyboard floor test', tolvane, async (session, { dataDir, step }) => {
  step('pressing "Start Fresh" on the first-run screen');
  await nameShop(session, 'Suds');
  await goOn(session, 'Add initial staff');
  await setUpToLaunch(session);
  await tabToMatching(session, /^Start Fresh/);
  await press('Return');
  await expectFocusShown(session, 'shop opened', /^Good (morning|afternoon|evening), Ada$/);

  step('adding a groomer, a service and a household');
  const { pet } = await seedHousehold(session, { shop: { businessHours: openEveryDay('00:00', '23:45') } });
  await reloadUntil(session, 'the dashboard of the loaded page', emptyDashboard);

  step('opening other screens from the dashboard');
  const greeting = await session.execute(`return document.querySelector('#dashboard-title').textContent`);
  for (const [button, heading] of [
    ['Check In', 'Check in'],
    ['Checkout', 'Checkout'],
    ['Open schedule', 'Schedule'],
    ['Groomer view', 'Grooming queue'],
    ['View today’s report', 'Reports'],
  ]) {
    await focusButton(session, button);
    await press('Return');
    await expectFocusShown(session, `${button} pressed`, heading);
    await openByLink(session, '/', greeting);
  }

  step('booking Bear from the dashboard');
  const start = visitStartToday();
  await focusButton(session, 'New Appointment');
  await press('Return');
  await waitFor('the pet search to take the focus', async () => ((await focused(session)).name === 'Search for a client or pet' ? true : undefined));
  await typeText('quill');
  await untilPage(session, 'the matching pet', `return document.querySelector('[aria-label="Matching pets"] button') ?? null`);
  await moveFocus(session, 'Tab');
  await press('Return');
  const dateText = `${String(start.getMonth() + 1).padStart(2, '0')}/${String(start.getDate()).padStart(2, '0')}/${start.getFullYear()}`;
  const hour = start.getHours() % 12 === 0 ? 12 : start.getHours() % 12;
  const timeText = `${hour}:${String(start.getMinutes()).padStart(2, '0')} ${start.getHours() < 12 ? 'AM' : 'PM'}`;
  await tabTo(session, 'Start date');
  await press('ctrl+a', 'BackSpace');
  await typeText(dateText);
  await tabTo(session, 'Start time');
  await press('ctrl+a', 'BackSpace');
  await typeText(timeText);
  await tabTo(session, 'Save appointment');
  await press('Return');
  await expectFocusShown(session, 'booked', new RegExp(`^${timeText} Bear, Dana, Scheduled$`));

  step('checking Bear in from the inspector');
  await press('Return');
  await tabTo(session, 'Check In');
  await press('Return');
  await expectFocusShown(session, 'check-in opened from the inspector', 'Check in');
  await untilPage(session, 'the check-in form', `return document.querySelector('form[aria-label="Check in Bear"]') ?? null`);
  await tabTo(session, 'Check in Bear');
  await press('Return');
  // The button that acted reads "Checked in", disabled, and keeps the keyboard with the visit checked in.
  await expectFocusShown(session, 'checked in', 'Checked in');

  step('grooming Bear on the board');
  await openByLink(session, '/grooming', 'Grooming queue');
  await tabTo(session, 'Start groom');
  await press('Return');
  await expectFocusShown(session, 'groom started', 'Add note');
  await press('Return');
  await expectFocusShown(session, 'note box opened', 'Grooming notes');
  await tabBackTo(session, 'Complete groom');
  await press('Return');
  await expectFocusShown(session, 'groom completed', 'Ready for pickup');
  await press('Return');
  await waitFor('the pickup drawer', async () => ((await focused(session)).inDialog ? true : undefined));
  await tabToMatching(session, /^Send text/);
  await press('Return');
  await expectFocusShown(session, 'pickup text sent', 'Text the owner');

  step('checking Bear out');
  await openByLink(session, '/checkout', 'Checkout');
  await tabToMatching(session, /^Complete .* checkout$/);
  await press('Return');
  await untilPage(session, 'the receipt', `return document.querySelector('form[aria-label="Checkout for Bear"]') === null || null`);
  await expectFocusShown(session, 'checked out', /\S/);

  step('reading the visit and its sale back from the shop file');
  const { stdout } = await run('sqlite3', [
    '-readonly',
    join(dataDir, 'tolvane.sqlite3'),
    `SELECT a.status, t.status, t.total_minor > 0 FROM appointments a JOIN transactions t ON t.appointment_id = a.id
       WHERE a.pet_id = (SELECT id FROM pets WHERE public_id = '${pet.id}')`,
  ]);
  assert.equal(stdout.trim(), 'completed|completed|1');
  const sentTexts = "SELECT message_type FROM messages WHERE status = 'sent'";
  const { stdout: texts } = await run('sqlite3', ['-readonly', join(dataDir, 'tolvane.sqlite3'), sentTexts]);
  assert.equal(texts.trim(), 'ready_for_pickup');

  step('cancelling the restore chooser with Escape');
  await openByLink(session, '/settings', 'Settings');
  await tabTo(session, 'Backups');
  await press('Return');
  await tabTo(session, 'Restore Backup');
  await press('Return');
  await answerDialog('Choose a backup to restore', 'Escape');
  await expectFocusShown(session, 'restore chooser cancelled', 'Restore Backup');

  step('typing "hello" and Enter after checking in one of two pets named Biscuit');
  const visits = await bookTwoBiscuitsAndPepper(session);
  await reloadUntil(session, 'the page with the new visits', 'true');
  await session.execute(`location.hash = arguments[0]`, [`#/check-in?appointment=${visits[0]}`]);
  const amirsForm = `return document.querySelector('form[aria-label="Check in Biscuit"]')?.textContent.includes('Amir Haddad') || null`;
  await untilPage(session, 'the first Biscuit’s form', amirsForm);
  await tabTo(session, 'Check in Biscuit');
  await press('Return');
  await untilPage(session, 'the check-in', `return document.body.innerText.includes('Biscuit is checked in and in the grooming queue.') || null`);
  // Lena's Biscuit is the next arrival once the reload took Amir's out of the queue: shown, but not handed the keys.
  await untilPage(session, 'the other Biscuit first in the queue', `return document.querySelector('.workflow-queue-card')?.textContent.includes('Lena Moss') || null`);
  await expectFocusShown(session, 'one Biscuit checked in', 'Checked in');
  await typeText('hello', 150);
  await press('Return');
  await expectFocusShown(session, '"hello" and Enter after the check-in', 'Checked in');
  await untilPage(session, 'the first Biscuit’s form still shown', amirsForm);
  const shopFile = join(dataDir, 'tolvane.sqlite3');
  const { stdout: statuses } = await run('sqlite3', [
    '-readonly',
    shopFile,
    `SELECT public_id || ' ' || status FROM appointments WHERE public_id IN ('${visits.join("','")}') ORDER BY starts_at`,
  ]);
  assert.deepEqual(statuses.trim().split('\n'), [`${visits[0]} checked_in`, `${visits[1]} scheduled`, `${visits[2]} scheduled`]);
  const { stdout: dump } = await run('sqlite3', ['-readonly', shopFile, '.dump']);
  assert.equal(/hello/i.test(dump), false, '"hello" is stored in the shop file');
}, { lifetimeSeconds: 890 });

/** Two households' dogs named Biscuit due this morning one after the other, then Pepper, with a groomer of their own; answers the visits' ids in order. */
async function bookTwoBiscuitsAndPepper(session) {
  const groomer = await add(session, 'createStaff', { firstName: 'Ines', lastName: 'Roe', role: 'groomer' });
  const service = await add(session, 'createService', {
    name: 'Tidy',
    category: 'Bath',
    description: '',
    defaultDurationMinutes: 30,
    defaultPriceCents: 3000,
    taxable: true,
  });
  const visits = [];
  for (const [index, [firstName, lastName, name]] of [
    ['Amir', 'Haddad', 'Biscuit'],
    ['Lena', 'Moss', 'Biscuit'],
    ['Rosa', 'Delgado', 'Pepper'],
  ].entries()) {
    const client = await add(session, 'createClient', {
      firstName,
      lastName,
      primaryPhone: '555-201-3344',
      address: { street: '', city: '', state: '', postalCode: '' },
      preferredContactMethod: 'sms',
    });
    const pet = await add(session, 'createPet', { clientId: client.id, name, species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'female' });
    const startsAt = new Date(new Date().setHours(9, 30 * index, 0, 0)).toISOString();
    const visit = await add(session, 'bookAppointment', {
      clientId: client.id,
      petId: pet.id,
      groomerId: groomer.id,
      startsAt,
      services: [{ serviceId: service.id }],
      source: 'scheduled',
    });
    visits.push(visit.id);
  }
  return visits;
}
