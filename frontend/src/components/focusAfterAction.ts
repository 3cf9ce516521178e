// Where the focus goes once an action ends, so the keyboard never drops to the
// page's body: the control that acted while it is still there and enabled (or
// the control of the same name drawn in its place), else the action's result
// or next step, else the first control left where it was, else the screen's
// heading.
//
// A button disabled while its write runs loses the focus, and what follows
// may redraw or remove it (a reload that brings the new row, a card that
// closes, a step that moves on), so the focus is placed once the page has
// drawn the outcome, and placed again while the page settles if the reload
// takes it away. A focus the person or the screen moved elsewhere stands.

import { focusableWithin } from './useFocusTrap';

/** Finds an element once the page has drawn the outcome; absent or null when there is none. */
export type FocusTarget = () => Element | null | undefined;

/** About three seconds at 60 frames a second: longer than the reload that follows a write. */
const settleFrames = 180;

/** The one watch running: a newer action's placement replaces an older one's. */
let watching = 0;
/** Whether a watch is still placing the focus after an action. */
let watchRunning = false;

/** Whether the keyboard has nothing to act on: the body, or a control that went away or was disabled. */
export function focusIsLost(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || !active.isConnected || active.matches(':disabled');
}

/** The heading of the screen shown: where the keyboard starts on a screen it has just come to. */
export const screenHeading: FocusTarget = () => document.querySelector('#main-content h1');

/** Whether the element is on the page and can take the focus now. */
export function focusable(element: Element | null | undefined): element is HTMLElement {
  return (
    element instanceof HTMLElement &&
    element !== document.body &&
    element.isConnected &&
    !element.matches(':disabled') &&
    element.closest('[hidden], [inert], [aria-hidden="true"]') === null
  );
}

function place(element: HTMLElement): void {
  // A heading or a notice takes the focus from a script without joining the Tab order.
  if (element.tabIndex < 0 && !element.hasAttribute('tabindex')) element.tabIndex = -1;
  element.focus();
}

/**
 * Gives the focus to the first of `targets` that can take it, whenever the
 * focus is lost during the frames after an action ended. Call it as the
 * action ends; `targets` are looked up on each frame, so one the outcome
 * draws later (a new row, the next step's button) is found once it shows.
 */
export function settleFocus(...targets: FocusTarget[]): void {
  const watch = ++watching;
  let placed: Element | undefined;
  let frames = 0;
  watchRunning = true;
  const step = () => {
    if (watch !== watching) return;
    const active = document.activeElement;
    if (!focusIsLost() && active !== placed) {
      // Placed by someone else: on a target still coming (the focus rests there meanwhile), or elsewhere for good.
      if (!targets.some((target) => target() === active)) {
        watchRunning = false;
        return;
      }
      placed = active ?? undefined;
    }
    if (focusIsLost()) {
      const target = targets.map((find) => find()).find(focusable);
      if (target !== undefined) {
        place(target);
        placed = target;
      }
    }
    frames += 1;
    if (frames < settleFrames) requestAnimationFrame(step);
    else watchRunning = false;
  };
  requestAnimationFrame(step);
}

const nameOf = (element: Element) => element.getAttribute('aria-label') ?? element.textContent?.trim() ?? '';

/** The parts of the screen around `control`, nearest first, up to the screen's own area. */
function surroundings(control: Element): Element[] {
  const parents: Element[] = [];
  for (let parent = control.parentElement; parent !== null && parent !== document.body; parent = parent.parentElement) {
    parents.push(parent);
    if (parent.id === 'main-content') break;
  }
  return parents;
}

/** Where the control's own place on the screen is now: the nearest part of the screen around it still drawn. */
function remainingPlace(parents: Element[]): HTMLElement | undefined {
  return parents.find((parent): parent is HTMLElement => parent instanceof HTMLElement && parent.isConnected);
}

/**
 * The control that acted: itself while it can take the focus, or the control
 * of the same name the screen drew in its place (a part drawn anew once its
 * record changed).
 */
export function theControl(control: Element): FocusTarget {
  const name = nameOf(control);
  const parents = surroundings(control);
  return () => {
    if (focusable(control)) return control;
    const place = remainingPlace(parents);
    return place && focusableWithin(place).find((candidate) => focusable(candidate) && nameOf(candidate) === name);
  };
}

/** The first control left in the nearest part of the screen that held `control` and still holds one. */
export function itsPlace(control: Element): FocusTarget {
  const parents = surroundings(control);
  return () => {
    for (const parent of parents) {
      if (!(parent instanceof HTMLElement) || !parent.isConnected) continue;
      const first = focusableWithin(parent).find(focusable);
      if (first !== undefined) return first;
    }
    return undefined;
  };
}

/** The ways back to the page from `control`, nearest first, ending at the screen's heading. */
const fromControl = (control: Element, next?: FocusTarget): FocusTarget[] => [
  theControl(control),
  ...(next === undefined ? [] : [next]),
  itsPlace(control),
  screenHeading,
];

/**
 * Remembers the control an action starts from; the returned function, called
 * as the action ends, settles the focus on that control or on `next` (the
 * result or the next step), never on the body.
 */
export function startAction(next?: FocusTarget): () => void {
  // A new action ends the placement after the last one: its own follows when it ends.
  watching += 1;
  watchRunning = false;
  const actor = document.activeElement;
  // An action nobody started from a control (a timer, a drop) leaves the focus alone.
  if (actor === null || actor === document.body) return () => undefined;
  // Its surroundings are read now, while it is still drawn.
  const targets = fromControl(actor, next);
  return () => settleFocus(...targets);
}

/**
 * Remembers the control that opens a dialog; the returned function, called as
 * the dialog closes, gives the focus back to it, or, when it is gone (the
 * screen it was opened from was left, its step moved on) or disabled, to the
 * control drawn in its place or the first one left there, unless an action's
 * own placement is under way.
 */
export function focusReturn(opener: Element | null): () => void {
  const fromNowhere = opener === null || opener === document.body || opener === document.documentElement;
  // Its surroundings are read now, while it is still drawn.
  const targets = fromNowhere ? [screenHeading] : fromControl(opener);
  return () => {
    if (focusable(opener)) opener.focus();
    else if (!watchRunning) settleFocus(...targets);
  };
}
