// The calendar day a date cell from another program's CSV file names. The
// repository reads the same forms by the same rules
// (src/repository/imports/import_date_text.h), and
// tests/shared_cases/import_dates.json holds the cases both must answer alike.
//
// A date is "2021-03-04" (month and day may have one digit), "3/4/2021" or
// "3/4/21" (month first, or day first in a column read so), "March 4, 2021", "4 March 2021" or "4-Mar-21"
// (full or short month names), letter case ignored. A clock time may follow
// ("T" only after a year-month-day date, else a space or ", "): "H:MM" with
// optional seconds and fraction, optional AM or PM, optional offset. It is
// checked and then ignored: the day is taken as written.
//
// A two-digit year is the latest year ending in those digits that is not after
// next year: in 2026, "27" is 2027 and "28" is 1928.

export interface CalendarDay {
  year: number;
  month: number;
  day: number;
}

const monthNames = ['january', 'february', 'march', 'april', 'may', 'june', 'july', 'august', 'september', 'october',
  'november', 'december'];
// Each month by its whole name and its first three letters, September also as "Sept".
const monthNumbers = new Map<string, number>([
  ...monthNames.flatMap((name, index) => [name, name.slice(0, 3)].map((word) => [word, index + 1] as const)),
  ['sept', 9],
]);

const spaces = '[ \\t]+';
const year = '(\\d{2}|\\d{4})';
const monthName = '([a-z]+)\\.?';
const oneOrTwo = '(\\d{1,2})';
// Nothing, or what starts a clock time: the year's digits are never split.
const afterDate = '((?:[t, \\t].*)?)';

// Each form's date part; what follows it is left for `clockSuffix`. The
// numeric form is month first unless its column is read day first.
const numericForm = 1;
const forms: ReadonlyArray<{ pattern: RegExp; order: 'ymd' | 'mdy' | 'dmy'; named: boolean }> = [
  { pattern: new RegExp(`^(\\d{4})-${oneOrTwo}-${oneOrTwo}${afterDate}$`, 'i'), order: 'ymd', named: false },
  { pattern: new RegExp(`^${oneOrTwo}/${oneOrTwo}/${year}${afterDate}$`, 'i'), order: 'mdy', named: false },
  { pattern: new RegExp(`^${monthName}${spaces}${oneOrTwo},?${spaces}${year}${afterDate}$`, 'i'), order: 'mdy', named: true },
  { pattern: new RegExp(`^${oneOrTwo}${spaces}${monthName},?${spaces}${year}${afterDate}$`, 'i'), order: 'dmy', named: true },
  { pattern: new RegExp(`^${oneOrTwo}-${monthName}-${year}${afterDate}$`, 'i'), order: 'dmy', named: true },
];

// Separator, H:MM[:SS[.fraction]], AM or PM, offset.
const clockSuffix =
  /^(?:t|,?[ \t]+)(\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(?:[ \t]*([ap])\.?m\.?)?(?:[ \t]*(?:z|[+-](\d{2})(?::?(\d{2}))?))?$/i;

function clockFollows(rest: string, tSeparates: boolean): boolean {
  if (rest === '') return true;
  if (!tSeparates && /^t/i.test(rest)) return false;
  const parts = clockSuffix.exec(rest);
  if (!parts) return false;
  const [, hour = '', minute = '', second = '0', meridiem, offsetHours = '0', offsetMinutes = '0'] = parts;
  const hourFits = meridiem ? Number(hour) >= 1 && Number(hour) <= 12 : Number(hour) <= 23;
  return hourFits && Number(minute) <= 59 && Number(second) <= 59 && Number(offsetHours) <= 23 && Number(offsetMinutes) <= 59;
}

function fullYear(written: string, thisYear: number): number {
  if (written.length === 4) return Number(written);
  const latest = thisYear + 1;
  return latest - ((((latest - Number(written)) % 100) + 100) % 100);
}

const isLeapYear = (value: number) => value % 4 === 0 && (value % 100 !== 0 || value % 400 === 0);
const monthLengths = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

function realDay(day: CalendarDay): CalendarDay | undefined {
  if (day.month < 1 || day.month > 12 || day.day < 1) return undefined;
  const length = (monthLengths[day.month - 1] ?? 0) + (day.month === 2 && isLeapYear(day.year) ? 1 : 0);
  return day.day <= length ? day : undefined;
}

/** How a column's numeric dates ("03/04/2020") are read (fileColumns.ts). */
export type DateOrder = 'month first' | 'day first';

/** The day a date cell names, or undefined; two-digit years are placed by this clock's UTC year. */
export function readDate(text: string, order: DateOrder = 'month first'): CalendarDay | undefined {
  const value = text.trim();
  const thisYear = new Date().getUTCFullYear();
  for (const [index, { pattern, order: written, named }] of forms.entries()) {
    const parts = pattern.exec(value);
    if (!parts) continue;
    const [, first = '', second = '', third = '', rest = ''] = parts;
    if (!clockFollows(rest, written === 'ymd')) return undefined;
    const month = (word: string) => (named ? monthNumbers.get(word.toLowerCase()) ?? 0 : Number(word));
    const dayFirst = written === 'dmy' || (index === numericForm && order === 'day first');
    if (written === 'ymd') return realDay({ year: Number(first), month: Number(second), day: Number(third) });
    if (!dayFirst) return realDay({ year: fullYear(third, thisYear), month: month(first), day: Number(second) });
    return realDay({ year: fullYear(third, thisYear), month: month(second), day: Number(first) });
  }
  return undefined;
}

/** The two numbers before the year of a numeric date ("25/03/2019"), as written; undefined for other forms. */
export function readNumericDate(text: string): { first: number; second: number } | undefined {
  const parts = forms[numericForm]?.pattern.exec(text.trim());
  if (!parts || !clockFollows(parts[4] ?? '', false)) return undefined;
  return { first: Number(parts[1]), second: Number(parts[2]) };
}

export function formatCalendarDay({ year: y, month, day }: CalendarDay): string {
  return [String(y).padStart(4, '0'), String(month).padStart(2, '0'), String(day).padStart(2, '0')].join('-');
}
