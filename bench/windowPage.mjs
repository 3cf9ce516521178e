// What the real-window benchmarks share: running a function in the page of a
// WebDriver session, waiting on one, and the dialogs and controls they reach
// with real X keys.
import { waitFor } from '../tests/app/webdriver_client.mjs';
import { press } from '../tests/app/x_keys.mjs';

/** Runs `fn` in the page with `args`; answers its value. */
export const inPage = (session, fn, ...args) => session.execute(`return (${fn})(...arguments);`, args);

/** Waits until `fn`, run in the page, answers something other than null or undefined. */
export const untilPage = (session, what, fn, ...args) => waitFor(what, () => inPage(session, fn, ...args), 60_000);

/** Resolves once the page has drawn two more frames: what earlier keys asked to show is on the screen. */
export const afterTwoFrames = (session) =>
  session.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');

/** Whether a dialog named `name` (by its label or its labelling title) is open. */
const openDialog = (name) =>
  [...document.querySelectorAll('[role="dialog"]')].some(
    (dialog) => (dialog.getAttribute('aria-label') ?? document.getElementById(dialog.getAttribute('aria-labelledby'))?.textContent) === name,
  );

/** Presses Escape until no dialog named `name` is open (a search box may take the first one). */
export async function closeDialog(session, name) {
  for (let presses = 0; await inPage(session, openDialog, name); presses += 1) {
    if (presses === 3) throw new Error(`Escape did not close the "${name}" dialog`);
    await press('Escape');
    await waitFor(`the "${name}" dialog to close`, async () => ((await inPage(session, openDialog, name)) ? undefined : true), 5_000).catch(() => {});
  }
}

/** Whether the focus is on the box labelled `label` (with no label, a combobox) inside the dialog named `name`. */
export const focusIn = ({ name, label }) => {
  const active = document.activeElement;
  const dialog = active?.closest('[role="dialog"]');
  if (!dialog) return null;
  const title = dialog.getAttribute('aria-label') ?? document.getElementById(dialog.getAttribute('aria-labelledby'))?.textContent;
  if (title !== name) return null;
  return (label ? active.getAttribute('aria-label') === label : active.getAttribute('role') === 'combobox') || null;
};

/**
 * Focuses the first control `selector` matches whose text is `text` (once
 * there is one) and presses it with a real Enter.
 */
export async function pressControl(session, selector, text) {
  await untilPage(
    session,
    `the "${text}" control`,
    (within, name) => {
      const control = [...document.querySelectorAll(within)].find((candidate) => candidate.textContent.trim() === name);
      control?.focus();
      return (control !== undefined && document.activeElement === control) || null;
    },
    selector,
    text,
  );
  await press('Return');
}
