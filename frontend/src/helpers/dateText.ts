// Calendar dates as staff type them (a US shop: month before day), and as the
// page shows them. The repository keeps a date as `YYYY-MM-DD` text.

export const dateSentence = 'Enter a date such as 12/17/2026.';

// Years outside these are slips of the keyboard ("0226" for "2026"), not dates a shop keeps.
const earliestYear = 1900;
const latestYear = 2199;

const yearFirst = /^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})$/;
const monthFirst = /^(\d{1,2})[-/.](\d{1,2})[-/.](\d{4})$/;
const eightDigits = /^(\d{2})(\d{2})(\d{4})$/;

const twoDigits = (number: number) => String(number).padStart(2, '0');

function daysInMonth(year: number, month: number): number {
  if (month === 2) return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0 ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

/** Year, month and day of a typed text, in whichever order it was typed. */
function dateParts(text: string): [number, number, number] | undefined {
  const isoOrder = yearFirst.exec(text);
  if (isoOrder !== null) return [Number(isoOrder[1]), Number(isoOrder[2]), Number(isoOrder[3])];
  const usOrder = monthFirst.exec(text) ?? eightDigits.exec(text);
  if (usOrder !== null) return [Number(usOrder[3]), Number(usOrder[1]), Number(usOrder[2])];
  return undefined;
}

/**
 * The `YYYY-MM-DD` date a typed text names, or the sentence that refuses it.
 * Reads "12/17/2026", "12-17-2026", "1/5/2026", "2026-12-17" and eight digits
 * month first ("12172026"); refuses days the month does not have
 * ("02/30/2026"), years before 1900 or after 2199, and anything else.
 */
export function readDateText(text: string): { value: string } | { error: string } {
  const parts = dateParts(text.trim());
  if (parts === undefined) return { error: dateSentence };
  const [year, month, day] = parts;
  const real = year >= earliestYear && year <= latestYear && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
  return real ? { value: `${year}-${twoDigits(month)}-${twoDigits(day)}` } : { error: dateSentence };
}

/** `YYYY-MM-DD` as the page shows a date in a field: "2026-12-17" is "12/17/2026". */
export function showDate(value: string): string {
  const [year, month, day] = value.split('-');
  return `${month}/${day}/${year}`;
}
