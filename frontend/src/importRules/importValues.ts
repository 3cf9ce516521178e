// Reading the values of another program's CSV file into the forms the
// repository stores (dates: importDates.ts): clock times "HH:MM", whole
// minutes, plain decimal prices and weights, and true or false. Each reader
// answers undefined for a text it does not accept, so the row is stopped at
// validation instead of rolling the whole import back after its backup.
import { asciiDigits } from '../helpers/decimalDigits';

const twoDigits = (value: number) => String(value).padStart(2, '0');

export interface ClockTime {
  hour: number;
  minute: number;
}

// "09:30", "14:05" or a bare "09"; a one-digit hour needs AM or PM, since
// "2:30" from a twelve-hour export may mean the afternoon. Spreadsheets add
// seconds ("14:30:00", "2:30:00 PM"); a visit starts on a whole minute, so
// other seconds are refused rather than dropped.
const twentyFourHour = /^(\d{2})(?::(\d{2})(?::(00))?)?$/;
const twelveHour = /^(\d{1,2})(?::(\d{2})(?::(00))?)?\s*([ap])\.?\s*m\.?$/i;

export function readTime(text: string): ClockTime | undefined {
  const value = text.trim();
  let parts = twentyFourHour.exec(value);
  if (parts) {
    const hour = Number(parts[1]);
    const minute = Number(parts[2] ?? 0);
    return hour <= 23 && minute <= 59 ? { hour, minute } : undefined;
  }
  parts = twelveHour.exec(value);
  if (!parts) return undefined;
  const hour = Number(parts[1]);
  const minute = Number(parts[2] ?? 0);
  if (hour < 1 || hour > 12 || minute > 59) return undefined;
  const afternoon = parts[4]?.toLowerCase() === 'p';
  return { hour: (hour % 12) + (afternoon ? 12 : 0), minute };
}

export function formatClockTime({ hour, minute }: ClockTime): string {
  return `${twoDigits(hour)}:${twoDigits(minute)}`;
}

/** Whole minutes from 1 to 1,440 as digits. */
export function readDuration(text: string): string | undefined {
  const value = text.trim();
  if (!/^\d+$/.test(value)) return undefined;
  const minutes = Number(value);
  return minutes >= 1 && minutes <= 1440 ? String(minutes) : undefined;
}

// The repository refuses more than 100,000,000.00 as out of range.
const mostDollars = 100_000_000;
// An optional "$", a whole part with commas only between thousands, and at
// most two decimal places.
const priceForm = /^\$?\s*(\d{1,3}(?:,\d{3})+|\d*)(?:\.(\d{1,2}))?$/;

/** "$1,200.5" → "1200.50", "４５.００" → "45.00"; no sign (an import brings no negative prices). */
export function readPrice(text: string): string | undefined {
  const parts = priceForm.exec(asciiDigits(text).trim());
  const wholeText = parts?.[1] ?? '';
  if (!parts || (wholeText === '' && parts[2] === undefined)) return undefined;
  const whole = wholeText.replaceAll(',', '') || '0';
  const cents = (parts[2] ?? '').padEnd(2, '0');
  const amount = `${Number(whole)}.${cents}`;
  return Number(amount) <= mostDollars ? amount : undefined;
}

export const gramsPerPound = 453.59237;
// Each unit a weight may be written in, by the words that name it.
const weightUnits: ReadonlyMap<string, number> = new Map([
  ...['lb', 'lbs', 'pound', 'pounds'].map((word) => [word, gramsPerPound] as const),
  ...['kg', 'kgs', 'kilogram', 'kilograms'].map((word) => [word, 1000] as const),
  ...['g', 'gram', 'grams'].map((word) => [word, 1] as const),
  ...['oz', 'ounce', 'ounces'].map((word) => [word, gramsPerPound / 16] as const),
]);
// The most a pet's weight can be, as the repository keeps it.
const mostGrams = 500_000;
const weightForm = /^(\d+(?:\.\d*)?|\.\d+)\s*([a-z]*)$/i;

/** The units a weight column's heading names, each once: "Weight (kg)" → ["kg"], "Weight" → []. */
export function weightUnitsNamed(heading: string): string[] {
  const units: string[] = [];
  const sizes = new Set<number>();
  for (const word of heading.split(/[^a-z]+/i)) {
    const grams = weightUnits.get(word.toLowerCase());
    if (grams === undefined || sizes.has(grams)) continue;
    units.push(word);
    sizes.add(grams);
  }
  return units;
}

/** Whether a heading names grams as its weights' unit ("weight_grams"), the unit a weight is kept in exactly. */
export const namesGrams = (heading: string) => weightUnitsNamed(heading).some((unit) => weightUnits.get(unit.toLowerCase()) === 1);

export type WeightReading = { amount: string; unit: string; grams: number } | 'unreadable' | 'too heavy';

/** "12.5", "4.2 kg", "10oz": the number, the unit it names (pounds when it names none) and its whole grams. */
export function readWeight(text: string): WeightReading {
  const parts = weightForm.exec(text.trim());
  const unit = parts?.[2] ?? '';
  const gramsPerUnit = weightUnits.get(unit === '' ? 'lb' : unit.toLowerCase());
  if (!parts?.[1] || gramsPerUnit === undefined) return 'unreadable';
  // To the nearest gram, as the repository keeps it.
  const grams = Math.round(Number(parts[1]) * gramsPerUnit);
  if (grams > mostGrams) return 'too heavy';
  return { amount: parts[1], unit, grams };
}

/** The whole grams of a readable weight; undefined for any other text. */
export function readWeightGrams(text: string): number | undefined {
  const reading = readWeight(text);
  return typeof reading === 'string' ? undefined : reading.grams;
}

/** A readable weight as sent: its number, then the unit the cell named. */
export function weightText(text: string): string | undefined {
  const reading = readWeight(text);
  if (typeof reading === 'string') return undefined;
  return reading.unit === '' ? reading.amount : `${reading.amount} ${reading.unit}`;
}

// The repository reads only the first list as true and everything else as
// false, so a word outside both lists is refused rather than guessed.
const trueWords = new Set(['1', 'y', 'yes', 'true', 'active', 'enabled']);
const falseWords = new Set(['0', 'n', 'no', 'false', 'inactive', 'disabled']);

export function readFlag(text: string): 'true' | 'false' | undefined {
  const word = text.trim().toLowerCase();
  if (trueWords.has(word)) return 'true';
  if (falseWords.has(word)) return 'false';
  return undefined;
}

// The status words the repository knows; any other rolls the import back.
const statusWords = new Set([
  'scheduled',
  'booked',
  'confirmed',
  'arrived',
  'checked in',
  'checked_in',
  'in progress',
  'in_progress',
  'ready',
  'ready for pickup',
  'ready_for_pickup',
  'completed',
  'complete',
  'done',
  'cancelled',
  'canceled',
  'no show',
  'no_show',
  'no-show',
]);

export function isKnownStatus(text: string): boolean {
  return statusWords.has(text.trim().toLowerCase());
}

export type ValueKind =
  | 'email'
  | 'phone'
  | 'date'
  | 'time'
  | 'price'
  | 'weight'
  | 'duration'
  | 'flag'
  | 'status';

/** What a target field holds, told by how its key ends. */
export function valueKind(key: string): ValueKind | undefined {
  if (key.endsWith('email')) return 'email';
  if (key.endsWith('phone')) return 'phone';
  if (key.endsWith('date') || key.endsWith('birthday')) return 'date';
  if (key.endsWith('.time')) return 'time';
  if (key.endsWith('price')) return 'price';
  if (key.endsWith('weight')) return 'weight';
  if (key.endsWith('duration_minutes')) return 'duration';
  if (key === 'service.taxable' || key === 'service.active' || key === 'pet.mixed_breed') return 'flag';
  if (key === 'appointment.status') return 'status';
  return undefined;
}
