// Where the keyboard is after an action, read in the page: the focused
// control's name, and whether the focus ring the page's rule gives it shows
// whole (not cut by a box that clips what it holds, nor by the window).

/** Presses `control` the way a keyboard does: the focus on it, then Enter. */
export async function pressByKeyboard(page, control) {
  await control.focus();
  await page.keyboard.press('Enter');
}

/**
 * Run in the page: the focused control's accessible name, and "whole" when the
 * ring the page's rule gives it shows whole, else what hides it. Shared with
 * the real window's tests, which pass its text to WebDriver.
 */
export function focusRingShows() {
  const element = document.activeElement;
  const name = (element.getAttribute('aria-label') ?? element.labels?.[0]?.textContent ?? element.textContent).trim();
  const style = getComputedStyle(element);
  const width = parseFloat(style.outlineWidth);
  if (!element.matches(':focus-visible')) return { name, ring: 'not shown as keyboard focus' };
  const outlined = style.outlineStyle !== 'none' && width > 0;
  if (!outlined && style.boxShadow === 'none') return { name, ring: 'no ring' };
  // A form field shows its ring as a shadow of its own, spread around its edges (the fourth length).
  const grow = outlined ? width + parseFloat(style.outlineOffset) : Number(style.boxShadow.match(/-?[\d.]+(?=px)/g)?.[3] ?? 0);
  const box = element.getBoundingClientRect();
  const ring = { left: box.left - grow, top: box.top - grow, right: box.right + grow, bottom: box.bottom + grow };
  const inside = (edges) =>
    ring.left >= edges.left - 0.5 && ring.top >= edges.top - 0.5 && ring.right <= edges.right + 0.5 && ring.bottom <= edges.bottom + 0.5;
  if (!inside({ left: 0, top: 0, right: innerWidth, bottom: innerHeight })) return { name, ring: 'cut by the window' };
  // A sticky header or footer over the control hides its ring with it: its middle must show the control.
  const over = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  if (over !== null && !element.contains(over) && !over.contains(element)) return { name, ring: `covered by .${[...over.classList].join('.')}` };
  for (let parent = element.parentElement; parent !== null; parent = parent.parentElement) {
    const clipping = getComputedStyle(parent);
    if (clipping.overflowX === 'visible' && clipping.overflowY === 'visible') continue;
    const edges = parent.getBoundingClientRect();
    const left = edges.left + parent.clientLeft;
    const top = edges.top + parent.clientTop;
    if (!inside({ left, top, right: left + parent.clientWidth, bottom: top + parent.clientHeight })) {
      return { name, ring: `cut by .${[...parent.classList].join('.')}` };
    }
  }
  return { name, ring: 'whole' };
}

/** Frames the focus must stay on one control before it counts as settled: a reload that follows an action may still redraw it. */
const steadyFrames = 10;

/**
 * Run in the page on each frame: whether the focus has rested on one control
 * (not the page's body, nor a control disabled while its action runs) for
 * `frames` frames, noting that control as `window.restingFocus`.
 */
function focusRests(frames) {
  const active = document.activeElement;
  const rests = active !== null && active !== document.body && !active.matches(':disabled');
  const seen = window.restingFocus === active ? (window.restingFocusFrames ?? 0) + 1 : 0;
  window.restingFocus = rests ? active : null;
  window.restingFocusFrames = rests ? seen : 0;
  return rests && seen >= frames;
}

/**
 * Waits until the focus rests on a control and answers `focusRingShows` of it;
 * read again when the page moved the focus while the ring was measured.
 */
export async function settledFocus(page) {
  for (;;) {
    await page.waitForFunction(focusRests, steadyFrames, { polling: 'raf' });
    const shown = await page.evaluate(focusRingShows);
    if (await page.evaluate(() => document.activeElement === window.restingFocus)) return shown;
  }
}
