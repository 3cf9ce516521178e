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

/**
 * The RFC 3339 UTC instant of a date-and-time input's text; undefined when it
 * does not read, and when this computer's clock never shows that time (the
 * hour it skips when daylight-saving time begins): no time is moved unseen.
 */
export function localDateTimeToInstant(value: string): string | undefined {
  const reading = readLocalDateTime(value);
  return reading !== undefined && 'instant' in reading ? reading.instant : undefined;
}

/**
 * The instant of a date-and-time input's text, or, for a time the clock skips
 * that day, the sentence that says so; undefined when the text does not read.
 * The browser would take 2:30 on a night that jumps from 2:00 to 3:00 as 3:30:
 * the person chooses instead.
 */
export function readLocalDateTime(value: string): { instant: string } | { skipped: string } | undefined {
  const text = value.trim();
  if (!inputShape.test(text)) return undefined;
  const moment = parse(text, inputPattern, new Date());
  if (!isValid(moment)) return undefined;
  if (format(moment, inputPattern) === text) return { instant: moment.toISOString() };
  return { skipped: skippedTimeSentence(text, moment) };
}

const minuteMs = 60_000;
const offsetAt = (instant: number) => new Date(instant).getTimezoneOffset();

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
