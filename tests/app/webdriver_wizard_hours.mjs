// A new shop walks the first-run wizard in the real window (WebKitGTK) and
// types its opening hours the ways staff type them: "0900", "5:30 pm", "9am",
// "1730", "12pm". Each field shows its time normalised once left, and after
// "Start Fresh" the shop file holds exactly the hours typed. (WebKitGTK's own
// time inputs never moved from hours to minutes: "0900" was kept as midnight.)
// Needs a display (in_virtual_display.sh), WebKitWebDriver (Debian package
// webkit2gtk-driver) and the sqlite3 shell.
//
//   node webdriver_wizard_hours.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { runWindowStory, shown } from './window_story.mjs';

// WebDriver key codes. A modifier is held until the end of the keys sent with it.
const [control, tab] = ['\uE009', '\uE004'];

// What is typed into each open day's fields, what the field shows once left,
// and what the shop file keeps. Sunday starts closed and is opened first.
const typedWeek = [
  { day: 'Sunday', opens: ['12pm', '12:00 PM', '12:00'], closes: ['4 PM', '4:00 PM', '16:00'] },
  { day: 'Monday', opens: ['0900', '9:00 AM', '09:00'], closes: ['5:30 pm', '5:30 PM', '17:30'] },
  { day: 'Tuesday', opens: ['9am', '9:00 AM', '09:00'], closes: ['1730', '5:30 PM', '17:30'] },
  { day: 'Saturday', opens: ['10:15', '10:15 AM', '10:15'], closes: ['2pm', '2:00 PM', '14:00'] },
];
const weekdays = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
// The wizard's own hours for the days left as they are: Wednesday to Friday 08:00-17:30.
const untouched = { is_open: 1, opens_at_local: '08:00', closes_at_local: '17:30' };

const labelled = (label) => `//input[@id=//label[starts-with(normalize-space(), "${label}")]/@for]`;

async function goOn(session, nextTitle) {
  await session.click(await shown(session, 'the Continue button', '//button[normalize-space()="Continue"]'));
  await shown(session, `the step "${nextTitle}"`, `//h2[normalize-space()="${nextTitle}"]`);
}

/** Types `text` over what a field holds (Ctrl+A, then the keys) and leaves it with Tab. */
async function retype(session, element, text) {
  await session.type(element, `${control}a`);
  await session.type(element, `${text}${tab}`);
}

async function storedHours(dataDir) {
  const sql = 'SELECT weekday, is_open, opens_at_local, closes_at_local FROM shop_business_hours ORDER BY weekday';
  const { stdout } = await promisify(execFile)('sqlite3', ['-readonly', '-json', join(dataDir, 'tolvane.sqlite3'), sql]);
  return JSON.parse(stdout);
}

await runWindowStory('wizard hours test', process.argv[2], async (session, { dataDir, step }) => {
  step('naming the shop');
  await shown(session, 'the wizard', '//h1[normalize-space()="Set up your shop"]');
  await session.type(await shown(session, 'the shop name', labelled('Shop name')), 'Bubbles & Bows');
  await goOn(session, 'Set business hours');

  step('typing the opening hours');
  const sunday = '//*[@role="group"][@aria-label="Sunday"]//input[@type="checkbox"]';
  await session.click(await shown(session, 'the Sunday "Open" box', sunday));
  for (const { day, opens, closes } of typedWeek) {
    for (const [field, [typed, normalised]] of [
      [`${day} opens`, opens],
      [`${day} closes`, closes],
    ]) {
      const input = await shown(session, `the field "${field}"`, `//input[@aria-label="${field}"]`);
      await retype(session, input, typed);
      assert.equal(await session.property(input, 'value'), normalised, `"${field}" typed as ${typed}`);
    }
  }
  await goOn(session, 'Add initial staff');

  step('naming the owner and going through the last steps');
  await session.type(await shown(session, 'the first name', labelled('First name')), 'Ada');
  await session.type(await shown(session, 'the last name', labelled('Last name')), 'Moss');
  await goOn(session, 'Choose initial services');
  await goOn(session, 'Choose backup preferences');
  // A daily backup only: with one on exit, ending the session would hide the window while it runs.
  await session.click(await shown(session, 'the "Daily" choice', '//input[@type="radio"][@value="daily"]'));
  await goOn(session, 'How would you like to start?');
  await session.click(await shown(session, 'the "Start Fresh" card', '//button[contains(normalize-space(), "Start Fresh")]'));
  await shown(session, 'the application shell', '//aside[@aria-label="Primary"]');

  step('reading the stored hours');
  const expected = weekdays.map((name, weekday) => {
    const typed = typedWeek.find(({ day }) => day === name);
    return typed === undefined
      ? { weekday, ...untouched }
      : { weekday, is_open: 1, opens_at_local: typed.opens[2], closes_at_local: typed.closes[2] };
  });
  assert.deepEqual(await storedHours(dataDir), expected);
});
