// Times of day as staff type them, and as the page shows them. The repository
// keeps a time of day as 24-hour `HH:MM` text.

export const timeSentence = 'Enter a time such as 9:00 AM or 17:30.';

// Digits, an optional ":" or "." with two more, and an optional AM or PM
// ("a", "am", "a.m.", with or without a space before it).
const typedTime = /^(\d{1,4})(?:[:.](\d{2}))?\s*(?:([ap])\.?\s*(?:m\.?)?)?$/;

const twoDigits = (number: number) => String(number).padStart(2, '0');

/**
 * The `HH:MM` time a typed text names, or the sentence that refuses it.
 * Reads "0900", "900", "9", "9:00", "9am", "9 a.m.", "9:30 PM", "21:30" and
 * "12am" (midnight) or "12pm" (noon); refuses hours past 23 (or 12 with AM or
 * PM), minutes past 59, and anything else.
 */
export function readTimeText(text: string): { value: string } | { error: string } {
  const match = typedTime.exec(text.trim().toLowerCase());
  if (match === null) return { error: timeSentence };
  const [, digits = '', minuteDigits, meridiem] = match;
  // Without a separator, the last two of three or four digits are the minutes.
  const separated = minuteDigits !== undefined;
  if (separated && digits.length > 2) return { error: timeSentence };
  const split = separated || digits.length <= 2 ? digits.length : digits.length - 2;
  let hour = Number(digits.slice(0, split));
  const minute = Number(separated ? minuteDigits : digits.slice(split) || '0');
  if (minute > 59) return { error: timeSentence };
  if (meridiem !== undefined) {
    if (hour < 1 || hour > 12) return { error: timeSentence };
    hour = (hour % 12) + (meridiem === 'p' ? 12 : 0);
  } else if (hour > 23) {
    return { error: timeSentence };
  }
  return { value: `${twoDigits(hour)}:${twoDigits(minute)}` };
}

/** `HH:MM` as the page shows a time: "17:30" is "5:30 PM", "00:00" is "12:00 AM". */
export function showTime(value: string): string {
  const [hour = 0, minute = 0] = value.split(':').map(Number);
  return `${hour % 12 === 0 ? 12 : hour % 12}:${twoDigits(minute)} ${hour < 12 ? 'AM' : 'PM'}`;
}

/** Whether a text is a stored time: `HH:MM` on a 24-hour clock. */
export const isStoredTime = (text: string) => /^([01]\d|2[0-3]):[0-5]\d$/.test(text);

/** Whether two texts are stored times with the second later; `HH:MM` texts compare as the times do. */
export const timesInOrder = (start: string, end: string) => isStoredTime(start) && isStoredTime(end) && start < end;
