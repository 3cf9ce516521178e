import { addDays, format, isValid, parse, setHours, startOfDay } from 'date-fns';
import { showTime } from './timeText';

// The text of a date-and-time input ("2025-03-12T09:00") is a wall-clock time
// on this computer; the repository takes instants.
const inputPattern = "yyyy-MM-dd'T'HH:mm";
// The parser also takes one-digit parts ("10:3" while a time is being typed),
// which would then never format back to what was typed.
const inputShape = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}$/;

/** The date-and-time input's text for a moment, in the computer's time zone. */
export function toLocalDateTimeValue(moment: Date): string {
  return format(moment, inputPattern);
}

/** The input's text for a whole hour, a number of days from today (0 is today). */
export function localDateTimeValueAt(daysFromToday: number, hour: number, today = new Date()): string {
  return toLocalDateTimeValue(setHours(addDays(startOfDay(today), daysFromToday), hour));
}

/** Which of the two showings of a clock time the night the clock goes back: before the change or after it. */
export type Showing = 'first' | 'second';

/** A clock time that happens twice: each showing's instant and its words ("1:30 AM EDT", "1:30 AM EST"). */
export interface RepeatedClockTime {
  /** The sentence that asks which showing is meant. */
  question: string;
  first: { instant: string; label: string };
  second: { instant: string; label: string };
}

export type LocalDateTimeReading =
  /** `repeated` is there when the clock shows this time twice that day; `instant` is then the chosen showing. */
  | { instant: string; repeated?: RepeatedClockTime }
  | { skipped: string }
  /** A time that happens twice, with no showing chosen. */
  | { unchosen: string; repeated: RepeatedClockTime };

/**
 * The RFC 3339 UTC instant of a date-and-time input's text; undefined when it
 * does not read, and when this computer's clock never shows that time (the
 * hour it skips when daylight-saving time begins): no time is moved unseen.
 * A time the clock shows twice is its first showing here; a field that lets
 * the person choose reads it with `readLocalDateTime`.
 */
export function localDateTimeToInstant(value: string): string | undefined {
  const reading = readLocalDateTime(value, 'first');
  return reading !== undefined && 'instant' in reading ? reading.instant : undefined;
}

/**
 * The instant of a date-and-time input's text, or, for a time the clock skips
 * that day, the sentence that says so; undefined when the text does not read.
 * The browser would take 2:30 on a night that jumps from 2:00 to 3:00 as 3:30:
 * the person chooses instead. A time the clock shows twice (the night it goes
 * back) is the `showing` asked for; with none, the question that asks for one.
 */
export function readLocalDateTime(value: string, showing?: Showing): LocalDateTimeReading | undefined {
  const text = value.trim();
  if (!inputShape.test(text)) return undefined;
  const moment = parse(text, inputPattern, new Date());
  if (!isValid(moment)) return undefined;
  if (format(moment, inputPattern) !== text) return { skipped: skippedTimeSentence(text, moment) };
  const repeated = repeatedClockTime(text, moment);
  if (repeated === undefined) return { instant: moment.toISOString() };
  if (showing === undefined) return { unchosen: repeated.question, repeated };
  return { instant: repeated[showing].instant, repeated };
}

/**
 * The instant of a typed date and time in the showing chosen, or the sentence
 * that stops the save: `unreadable`, the skipped hour's, or the question that
 * asks which showing of a repeated time is meant.
 */
export function typedInstant(value: string, showing: Showing | undefined, unreadable: string): { instant: string } | { error: string } {
  const reading = readLocalDateTime(value, showing);
  if (reading === undefined) return { error: unreadable };
  if ('skipped' in reading) return { error: reading.skipped };
  if ('unchosen' in reading) return { error: reading.unchosen };
  return { instant: reading.instant };
}

/** The two showings to choose from, when the reading is of a time the clock shows twice. */
export const repeatedIn = (reading: LocalDateTimeReading | undefined): RepeatedClockTime | undefined =>
  reading !== undefined && 'repeated' in reading ? reading.repeated : undefined;

const minuteMs = 60_000;
const offsetAt = (instant: number) => new Date(instant).getTimezoneOffset();
/** Longer than any step a clock takes back, so the offset after the change is read past it. */
const longestStepBackMs = 3 * 60 * minuteMs;

/** Which showing of its clock time an instant is, when that clock time happens twice; else undefined. */
export function showingOf(instant: string): Showing | undefined {
  // A clock time shown twice lies within one step back of the change, so an
  // instant with the same offset a step either side of it is shown once: the
  // day view asks this of every card, and reading the time is far dearer.
  const moment = new Date(instant).getTime();
  if (offsetAt(moment - longestStepBackMs) === offsetAt(moment + longestStepBackMs)) return undefined;
  const repeated = repeatedIn(readLocalDateTime(toLocalDateTimeValue(new Date(instant)), 'first'));
  if (repeated === undefined) return undefined;
  return repeated.second.instant === new Date(instant).toISOString() ? 'second' : 'first';
}

/**
 * A clock time as the page shows it (`pattern` as date-fns writes it), with
 * the zone's short name when the clock shows that time twice that night
 * ("1:45 AM EST"), so the two are told apart; any other time as it was.
 */
export function clockTimeOf(instant: Date, pattern: string): string {
  const text = format(instant, pattern);
  return showingOf(instant.toISOString()) === undefined ? text : `${text} ${zoneName(instant.getTime())}`;
}

/** The zone's short name at an instant ("EDT"), or its offset from GMT where the zone has none. */
function zoneName(instant: number): string {
  const parts = new Intl.DateTimeFormat('en-US', { timeZoneName: 'short' }).formatToParts(new Date(instant));
  return parts.find((part) => part.type === 'timeZoneName')?.value ?? '';
}

/**
 * Both showings of a clock time the clock passes twice, when it does. The
 * browser reads such a time as its first showing (`firstShowing`); the second
 * is as many minutes later as the clock steps back.
 */
function repeatedClockTime(text: string, firstShowing: Date): RepeatedClockTime | undefined {
  const first = firstShowing.getTime();
  const stepBack = offsetAt(first + longestStepBackMs) - offsetAt(first);
  if (stepBack <= 0) return undefined;
  const second = first + stepBack * minuteMs;
  if (format(second, inputPattern) !== text) return undefined;
  const [day = '', asked = ''] = text.split('T');
  const clock = showTime(asked);
  const labels = { first: `${clock} ${zoneName(first)}`, second: `${clock} ${zoneName(second)}` };
  const dayWords = format(parse(day, 'yyyy-MM-dd', new Date()), 'MMMM d, yyyy');
  return {
    question: `The clock goes back on ${dayWords}, so ${clock} happens twice that night. Choose ${labels.first} or ${labels.second}.`,
    first: { instant: new Date(first).toISOString(), label: labels.first },
    second: { instant: new Date(second).toISOString(), label: labels.second },
  };
}

/** Names the span the clock skips around a time it never shows; `shownAs` is where the browser put it. */
function skippedTimeSentence(text: string, shownAs: Date): string {
  // Back from where the time landed to the moment the clock jumped.
  const offset = offsetAt(shownAs.getTime());
  let jump = shownAs.getTime();
  while (offsetAt(jump - minuteMs) === offset) jump -= minuteMs;
  const skippedMinutes = offsetAt(jump - minuteMs) - offset;
  const resumes = new Date(jump);
  const [day = '', asked = ''] = text.split('T');
  const clockMinutes = resumes.getHours() * 60 + resumes.getMinutes() - skippedMinutes;
  const clock = (minutes: number) => showTime(`${Math.floor(minutes / 60)}:${String(minutes % 60).padStart(2, '0')}`);
  const dayWords = format(parse(day, 'yyyy-MM-dd', new Date()), 'MMMM d, yyyy');
  return `The clock skips from ${clock(clockMinutes)} to ${clock(clockMinutes + skippedMinutes)} on ${dayWords}, so ${showTime(asked)} does not happen that day. Choose another time.`;
}
