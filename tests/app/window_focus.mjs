// Where the keyboard is in the real window, for stories driven by real X keys.

import { waitFor } from './webdriver_client.mjs';
import { press } from './x_keys.mjs';

/** Waits until `script`, run in the page, answers something other than null or undefined. */
export const untilPage = (session, what, script, args = []) => waitFor(what, () => session.execute(script, args));

/** What has the focus: its tag, its accessible name, and its type and value where it is a field. */
export const focused = (session) =>
  session.execute(`const element = document.activeElement;
    const label = element?.labels?.[0]?.textContent?.trim();
    return {
      tag: element?.tagName ?? null,
      name: element?.getAttribute('aria-label') ?? label ?? element?.textContent?.trim() ?? '',
      type: element?.getAttribute('type') ?? null,
      value: element?.value ?? null,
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
  if (!reached(now)) throw new Error(`Tab never reached ${what}`);
  return now;
}
