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

/** The ways back to the page from a control that acted or opened a dialog, tried in this order. */
interface WayBack {
  /** The control itself, or the one of the same name drawn in its place. */
  control: FocusTarget;
  /** The action's result or next step. */
  next?: FocusTarget | undefined;
  /** The first control left in the part of the screen that held it. */
  left: FocusTarget;
}

/** The one watch running, and the ways it tries while it runs. */
let watching = 0;
let settlingBy: WayBack[] = [];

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

/** Wholly in sight, ring and all, even at the edge of a scrolled panel. */
const showWhole = (element: HTMLElement) => element.scrollIntoView({ block: 'nearest', inline: 'nearest' });

/**
 * Gives the focus to the first target that can take it, whenever the focus is
 * lost during the frames after an action ended or a dialog closed: the
 * controls of `ways` and of a placement still running (a dialog closed by the
 * action inside it), then their results or next steps, then the first
 * controls left, then the screen's heading. Targets are looked up on each
 * frame, so one the outcome draws later (a new row, the next step's button)
 * is found once it shows.
 */
function settleFocus(ways: WayBack[]): void {
  const watch = ++watching;
  let frames = 0;
  settlingBy = [...ways, ...settlingBy];
  const tried = settlingBy;
  const targets = [
    ...tried.map((way) => way.control),
    ...tried.flatMap((way) => (way.next === undefined ? [] : [way.next])),
    ...tried.map((way) => way.left),
    screenHeading,
  ];
  const stop = () => {
    if (watch === watching) settlingBy = [];
  };
  let placed: HTMLElement | undefined;
  const step = () => {
    if (watch !== watching) return;
    const best = targets.map((find) => find()).find(focusable);
    // A target this placement chose gives way to a better one the outcome draws later (the next step after the heading).
    if (focusIsLost() || (document.activeElement === placed && best !== placed)) {
      // A heading or a notice takes the focus from a script without joining the Tab order.
      if (best !== undefined && !best.hasAttribute('tabindex') && best.tabIndex < 0) best.tabIndex = -1;
      if (best !== undefined) {
        best.focus();
        placed = best;
        showWhole(best);
      }
    } else if (!targets.some((find) => find() === document.activeElement)) {
      // Placed by the person or the screen itself: theirs stands.
      stop();
      return;
    } else if (frames === 0 && document.activeElement instanceof HTMLElement) {
      // Kept by the control that acted while the outcome drew around it (a sentence above it pushes it down).
      showWhole(document.activeElement);
    }
    frames += 1;
    if (frames < settleFrames) requestAnimationFrame(step);
    else stop();
  };
  requestAnimationFrame(step);
}

/** The body, or a container directly in it: the page's root or a dialog's layer. */
const isPageRoot = (element: Element) => element === document.body || element.parentElement === document.body;

const nameOf = (element: Element) => element.getAttribute('aria-label') ?? element.textContent?.trim() ?? '';

/** The ways back to the page from `control`; its surroundings are read now, while it is drawn. */
function wayBack(control: Element, next?: FocusTarget): WayBack {
  const name = nameOf(control);
  const parents: Element[] = [];
  // The page's root holds whichever screen is shown: a control whose whole
  // screen was replaced (the first run left for the shop) has no part of it
  // left, and the new screen's first control is no way back.
  for (let parent = control.parentElement; parent !== null && !isPageRoot(parent); parent = parent.parentElement) {
    parents.push(parent);
    if (parent.id === 'main-content') break;
  }
  /** The controls left in the nearest part of the screen that held `control` and still holds some. */
  const left = () => {
    for (const parent of parents) {
      const controls = parent.isConnected ? focusableWithin(parent as HTMLElement).filter(focusable) : [];
      if (controls.length > 0) return controls;
    }
    return [];
  };
  return {
    control: () => (focusable(control) ? control : left().find((candidate) => nameOf(candidate) === name)),
    next,
    left: () => left()[0],
  };
}

/**
 * Remembers the control an action starts from; the returned function, called
 * as the action ends, settles the focus on that control or on `next` (the
 * result or the next step), never on the body.
 */
export function startAction(next?: FocusTarget): () => void {
  // A new action ends the placement after the last one: its own follows when it ends.
  watching += 1;
  settlingBy = [];
  const actor = document.activeElement;
  // An action nobody started from a control (a timer, a drop) leaves the focus alone.
  if (actor === null || actor === document.body) return () => undefined;
  const way = wayBack(actor, next);
  return () => settleFocus([way]);
}

/**
 * Remembers the control that opens a dialog; the returned function, called as
 * the dialog closes, gives the focus back to it, or, when it is gone (the
 * screen it was opened from was left, its step moved on) or disabled, to the
 * control drawn in its place or the first one left there.
 */
export function focusReturn(opener: Element | null): () => void {
  const fromNowhere = opener === null || opener === document.body || opener === document.documentElement;
  const ways = fromNowhere ? [] : [wayBack(opener)];
  return () => {
    if (focusable(opener)) opener.focus();
    else settleFocus(ways);
  };
}
