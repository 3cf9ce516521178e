// The first-run wizard walked in the real window the way a new shop walks it,
// for the window stories that need a shop set up first.
//
//   await nameShop(session, 'Bubbles & Bows');             // on to "Set business hours"
//   await goOn(session, 'Add initial staff');
//   await finishSetup(session, 'Load Demo Shop');          // the launch card clicked
//   await setUpToLaunch(session);                          // or left on the launch cards

import { shown } from './window_story.mjs';

/** The input a label whose text starts with `label` names. */
export const labelled = (label) => `//input[@id=//label[starts-with(normalize-space(), "${label}")]/@for]`;

/** Presses Continue and waits for the step titled `nextTitle`. */
export async function goOn(session, nextTitle) {
  await session.click(await shown(session, 'the Continue button', '//button[normalize-space()="Continue"]'));
  await shown(session, `the step "${nextTitle}"`, `//h2[normalize-space()="${nextTitle}"]`);
}

/** Names the shop on the wizard's first step and moves on to its hours. */
export async function nameShop(session, shopName) {
  await shown(session, 'the wizard', '//h1[normalize-space()="Set up your shop"]');
  await session.type(await shown(session, 'the shop name', labelled('Shop name')), shopName);
  await goOn(session, 'Set business hours');
}

/**
 * From the staff step on: names the owner, keeps the suggested services and
 * takes a daily backup only (with one on exit, ending the session would hide
 * the window while it runs), up to the launch cards.
 */
export async function setUpToLaunch(session) {
  await session.type(await shown(session, 'the first name', labelled('First name')), 'Ada');
  await session.type(await shown(session, 'the last name', labelled('Last name')), 'Moss');
  await goOn(session, 'Choose initial services');
  await goOn(session, 'Choose backup preferences');
  await session.click(await shown(session, 'the "Daily" choice', '//input[@type="radio"][@value="daily"]'));
  await goOn(session, 'How would you like to start?');
}

/** From the staff step on, as `setUpToLaunch`, then clicks the launch card named `launch`. */
export async function finishSetup(session, launch) {
  await setUpToLaunch(session);
  await session.click(await shown(session, `the "${launch}" card`, `//button[contains(normalize-space(), "${launch}")]`));
}
