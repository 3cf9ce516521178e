// Where the keyboard is in the real window's page, read through WebDriver while
// real X keys (xdotool) move it: the focused control, Tab until a control,
// and whether the focus ring the page's rule gives it shows whole.

import assert from 'node:assert/strict';
import { focusRingShows } from '../../frontend/e2e/keyboardFocus.mjs';
import { waitFor } from './webdriver_client.mjs';
import { press } from './x_keys.mjs';

/** Waits until `script`, run in the page, answers something other than null or undefined. */
export const untilPage = (session, what, script, args = []) => waitFor(what, () => session.execute(script, args));

/**
 * What has the focus: its tag, its accessible name, its type and value where
 * it is a field, whether it lies in the open dialog, and the visit it shows.
 */
export const focused = (session) =>
  session.execute(`const element = document.activeElement;
    const label = element?.labels?.[0]?.textContent?.trim();
    return {
      tag: element?.tagName ?? null,
      name: element?.getAttribute('aria-label') ?? label ?? element?.textContent?.trim() ?? '',
      type: element?.getAttribute('type') ?? null,
      value: element?.value ?? null,
      inDialog: element?.closest('[role="dialog"]') !== null,
      visit: element?.getAttribute('data-appointment-id') ?? null,
    };`);

/** Presses a key that moves the focus and answers where it went, once the page has moved it. */
export async function moveFocus(session, key) {
  await session.execute('window.__focusBefore = document.activeElement');
  await press(key);
  await untilPage(session, `the focus to move on ${key}`, 'return document.activeElement !== window.__focusBefore || null');
  return focused(session);
}

/** Presses Tab until `reached(focused)` holds (at most 40 presses), and answers the focused control. */
export async function tabUntil(session, what, reached) {
  let now = await focused(session);
  for (let presses = 0; presses < 40 && !reached(now); presses += 1) now = await moveFocus(session, 'Tab');
  assert.ok(reached(now), `Tab never reached ${what}`);
  return now;
}

/** Presses Tab until the control named `name` has the focus. */
export const tabTo = (session, name) => tabUntil(session, `"${name}"`, (now) => now.name === name);

/**
 * Puts the focus on the button reading `text`, where the keyboard story
 * starts, and answers once it still holds it a poll later (a screen may draw
 * its content again as its data arrives).
 */
export const focusButton = (session, text) =>
  untilPage(
    session,
    `the "${text}" button to keep the focus`,
    `const active = document.activeElement;
       if (active?.tagName === 'BUTTON' && active.textContent.trim() === arguments[0] && active.dataset.focusedByTest) return true;
       const button = [...document.querySelectorAll('button')].find((candidate) => candidate.textContent.trim() === arguments[0]);
       if (button === undefined) return null;
       button.dataset.focusedByTest = 'yes';
       button.focus();
       return null;`,
    [text],
  );

/**
 * Waits until the focus rests on a control (not the page's body, nor a
 * control disabled while its action runs), and
 * answers its name and whether its ring shows whole ("whole", else what hides
 * it), with its box on the screen.
 */
export const settledFocus = (session) =>
  untilPage(
    session,
    'the focus to rest on a control',
    `const active = document.activeElement;
     if (active === null || active === document.body || active.matches(':disabled')) return null;
     const box = document.activeElement.getBoundingClientRect();
     return { ...(${focusRingShows.toString()})(), box: { x: box.x, y: box.y, width: box.width, height: box.height } };`,
  );
