// Where the focus goes once an action ends, so the keyboard never drops to the
// page's body: the control that acted while it is still there and enabled (or
// the control of the same name drawn in its place for the same record), else
// the action's result or next step, else the first control left where it was,
// else the screen's heading. A screen come to by a route change starts at its
// heading in the same way.
//
// A button disabled while its write runs loses the focus, and what follows
// may redraw or remove it (a reload that brings the new row, a card that
// closes, a step that moves on), so the focus is placed once the page has
// drawn the outcome, and placed again while the page settles if the reload
// takes it away. A focus the person or the screen moved elsewhere stands, and
// keys typed on land where the person saw the focus, never on a control
// placed under them meanwhile: their first press ends the placement, and
// after their first key only the screen's heading may still take the focus.
//
// The controls of one record (a visit's form, its board, its checkout, its
// card in a queue) sit in an element marked `data-record-id`. After an action
// the focus stays with the record acted on: a control drawn in the place of
// the one that acted, a first control left, and the result or next step are
// taken only when they act on the same record (a form redrawn for another
// visit of a pet of the same name has a button of the same name, and the next
// arrival's card opens another pet's form on Enter). A next step of another
// record may be shown; the person moves there themselves.
import { focusableWithin } from './useFocusTrap';

/** Finds an element once the page has drawn the outcome; absent or null when there is none. */
export type FocusTarget = () => Element | null | undefined;

/** About three seconds at 60 frames a second: longer than the reload that follows a write. */
const settleFrames = 180;
/** How long a placement waits for a target to be drawn at all (a screen's code and data fetched): about thirty seconds. */
const drawFrames = 1800;

/** Marks the element whose controls act on one record, with that record's id. */
const recordAttribute = 'data-record-id';

/** The ways back to the page from a control that acted or opened a dialog, tried in this order. */
interface WayBack {
  /** The control itself, or the one of the same name drawn in its place. */
  control: FocusTarget;
  /** The action's result or next step. */
  next?: FocusTarget | undefined;
  /** The first control left in the part of the screen that held it. */
  left: FocusTarget;
}

/** The one watch running, the ways it tries while it runs, and whether the person has typed since it began. */
let watching = 0;
let settlingBy: WayBack[] = [];
let personTyped = false;

/** Ends the placement running, if any: the person pressed somewhere, or a new action begins. */
function endPlacement(): void {
  watching += 1;
  settlingBy = [];
  document.removeEventListener('keydown', onPersonKey, true);
  document.removeEventListener('pointerdown', endPlacement, true);
}

/** The person types on: no control is placed under their keys from now on. */
function onPersonKey(): void {
  personTyped = true;
  settlingBy = [];
}

/**
 * Whether the element is drawn. A screen left for one whose code is still
 * fetched stays on the page, hidden, until the new one shows; the focus in it
 * is gone for the keyboard. (A page without layout, under test, draws all.)
 */
const isDrawn = (element: Element) => !('checkVisibility' in element) || element.checkVisibility();

/** Whether the keyboard has nothing to act on: the body, or a control that went away, was hidden or was disabled. */
export function focusIsLost(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || !active.isConnected || !isDrawn(active) || active.matches(':disabled');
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
    element.closest('[hidden], [inert], [aria-hidden="true"]') === null &&
    isDrawn(element)
  );
}

/** Wholly in sight, ring and all, even at the edge of a scrolled panel. */
const showWhole = (element: HTMLElement) => element.scrollIntoView({ block: 'nearest', inline: 'nearest' });

/** Gives `element` the focus and brings it wholly into sight: a focus alone scrolls only until an edge of it shows. */
export function focusInSight(element: HTMLElement | null): void {
  if (element === null) return;
  element.focus({ preventScroll: true });
  showWhole(element);
}

/**
 * Gives the focus to the first target that can take it, whenever the focus is
 * lost during the frames after an action ended or a dialog closed: the
 * controls of `ways` and of a placement still running (a dialog closed by the
 * action inside it), then their results or next steps, then the first
 * controls left, then the screen's heading. Targets are looked up on each
 * frame, so one the outcome draws later (a new row, the next step's button)
 * is found once it shows. The person's first press ends it; after their
 * first key, only the screen's heading, on which no key acts, catches a
 * focus the outcome takes away (the button that acted, disabled by the reload).
 */
function settleFocus(ways: WayBack[]): void {
  const running = settlingBy;
  endPlacement();
  const watch = watching;
  let frames = 0;
  settlingBy = [...ways, ...running];
  personTyped = false;
  const tried = settlingBy;
  const targets = [
    ...tried.map((way) => way.control),
    ...tried.flatMap((way) => (way.next === undefined ? [] : [way.next])),
    ...tried.map((way) => way.left),
    screenHeading,
  ];
  document.addEventListener('keydown', onPersonKey, true);
  document.addEventListener('pointerdown', endPlacement, true);
  let placed: HTMLElement | undefined;
  const step = () => {
    if (watch !== watching) return;
    const best = (personTyped ? [screenHeading] : targets).map((find) => find()).find(focusable);
    // A target this placement chose gives way to a better one the outcome draws later (the next step after the heading).
    if (focusIsLost() || (!personTyped && document.activeElement === placed && best !== placed)) {
      // A heading or a notice takes the focus from a script without joining the Tab order.
      if (best !== undefined && !best.hasAttribute('tabindex') && best.tabIndex < 0) best.tabIndex = -1;
      if (best !== undefined) {
        best.focus();
        placed = best;
        showWhole(best);
      }
    } else if (!personTyped && !targets.some((find) => find() === document.activeElement)) {
      // Placed by the person or the screen itself: theirs stands.
      endPlacement();
      return;
    } else if (frames === 0 && document.activeElement instanceof HTMLElement) {
      // Kept by the control that acted while the outcome drew around it (a sentence above it pushes it down).
      showWhole(document.activeElement);
    }
    frames += 1;
    // A screen still fetching its code or data has nothing to take the focus yet: the wait goes on until it draws.
    const waiting = placed === undefined && focusIsLost();
    if (frames < (waiting ? drawFrames : settleFrames)) requestAnimationFrame(step);
    else endPlacement();
  };
  requestAnimationFrame(step);
}

/** The body, or a container directly in it: the page's root or a dialog's layer. */
const isPageRoot = (element: Element) => element === document.body || element.parentElement === document.body;

const nameOf = (element: Element) => element.getAttribute('aria-label') ?? element.textContent?.trim() ?? '';

/** The id of the record the element's controls act on, read now: none outside a marked element. */
const recordOf = (element: Element) => element.closest(`[${recordAttribute}]`)?.getAttribute(recordAttribute) ?? undefined;

/** The ways back to the page from `control`; its surroundings are read now, while it is drawn. */
function wayBack(control: Element, next?: FocusTarget): WayBack {
  const name = nameOf(control);
  const record = recordOf(control);
  // A control of another record never takes the focus by itself: a key meant for this one would act on that one.
  const notOtherRecord = (candidate: Element) => {
    const own = recordOf(candidate);
    return record === undefined || own === undefined || own === record;
  };
  // A next step is one of this record's own: one of no record named may be another's (a queue's next card).
  const ofThisRecord = (candidate: Element) => record === undefined || recordOf(candidate) === record;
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
      const controls = parent.isConnected ? focusableWithin(parent as HTMLElement).filter((each) => focusable(each) && notOtherRecord(each)) : [];
      if (controls.length > 0) return controls;
    }
    return [];
  };
  return {
    control: () => (focusable(control) && notOtherRecord(control) ? control : left().find((candidate) => nameOf(candidate) === name)),
    next:
      next &&
      (() => {
        const step = next();
        return step && ofThisRecord(step) ? step : undefined;
      }),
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
  endPlacement();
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

/**
 * The keyboard on a screen come to by a route change (a button that opens
 * another screen, which is gone with the screen it was on): the new screen's
 * heading takes the focus once it is drawn. A focus still held (the link that
 * was followed, a dialog the screen opens) stands.
 */
export function focusNewScreen(): void {
  settleFocus([]);
}
