// The checks every demo operation uses on its input. Each failure is a
// `validation` error whose sentence names the field by the label of the use.
import { invalid } from './failures';
import { phoneDigits } from '../../helpers/phones';

export const largestWhole = Number.MAX_SAFE_INTEGER;

/** The trimmed text; missing, not a text or blank fails. */
export function requireText(value: unknown, label: string): string {
  const text = typeof value === 'string' ? value.trim() : '';
  if (text === '') throw invalid(`${label} is required.`);
  return text;
}

/** The trimmed text, or nothing when it is blank, missing or not a text. */
export function optionalText(value: unknown): string | undefined {
  const text = typeof value === 'string' ? value.trim() : '';
  return text === '' ? undefined : text;
}

export function requireOneOf<T extends string>(value: unknown, allowed: readonly T[], label: string): T {
  if (!allowed.includes(value as T)) throw invalid(`${label} is not valid.`);
  return value as T;
}

export function requireWholeNumber(value: unknown, label: string, min = 0, max = largestWhole): number {
  if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < min || value > max) {
    throw invalid(`${label} must be a whole number between ${min} and ${max}.`);
  }
  return value;
}

export function requireWholeAtLeast(value: unknown, label: string, min = 0): number {
  return requireWholeNumber(value, label, min);
}

/**
 * The most a visit's services may total, as on the desktop: checkout taxes a
 * visit at up to 100 % and adds the tax in 64 bits, which a larger visit would
 * overflow, so no checkout could ever take it.
 */
export const mostVisitPriceCents = 922_337_203_685_477;

/** Refuses a price or a visit's total beyond what checkout can total, with checkout's own sentence. */
export function checkVisitPrice(cents: unknown): void {
  if (typeof cents === 'number' && cents > mostVisitPriceCents) throw invalid('One of the entered numbers is too large.');
}

/** The sum of safe whole numbers; a sum beyond the safe range fails. */
export function sumChecked(values: readonly number[], label: string): number {
  let total = 0;
  for (const value of values) total += value;
  if (!Number.isSafeInteger(total)) throw invalid(`${label} is too large.`);
  return total;
}

/** A text that reads as a date and time, answered as RFC 3339 UTC text. */
export function requireInstant(value: unknown, label: string): string {
  const time = typeof value === 'string' && value.trim() !== '' ? Date.parse(value) : Number.NaN;
  if (Number.isNaN(time)) throw invalid(`${label} must be a valid date and time.`);
  return new Date(time).toISOString();
}

const calendarDate = /^(\d{4})-(\d{2})-(\d{2})$/;

/** Exactly YYYY-MM-DD and a real calendar date. */
export function requireDateOnly(value: unknown, label: string, sentence = `${label} must use YYYY-MM-DD format.`): string {
  const match = typeof value === 'string' ? calendarDate.exec(value) : null;
  const [year, month, day] = (match ?? []).slice(1).map(Number) as [number, number, number];
  const date = match === null ? undefined : new Date(Date.UTC(year, month - 1, day));
  if (date === undefined || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) {
    throw invalid(sentence);
  }
  return value as string;
}

const emailShape = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** Empty, or no white space, one at sign and a dot after it. */
export function checkEmail(email: string | undefined): void {
  if (email !== undefined && email !== '' && !emailShape.test(email)) throw invalid('Email address is not valid.');
}

/**
 * The desktop's phone check: a number needs at least seven digits; an optional
 * one may also hold none at all ("", "n/a").
 */
export function checkPhone(phone: string, required: boolean): void {
  const digits = phoneDigits(phone).length;
  if (digits < 7 && (required || digits > 0)) throw invalid('Enter a phone number with at least 7 digits.');
}

const unsafePhotoPath = "Photo path must be a safe path relative to Tolvane's data directory.";

/** A path inside the data directory: relative, no drive letter, no empty or ".." segment, no NUL. */
export function requireRelativePhotoPath(value: unknown): string {
  const path = requireText(value, 'Photo path').replaceAll('\\', '/');
  const segments = path.split('/');
  if (
    path.startsWith('/') ||
    /^[A-Za-z]:/.test(path) ||
    path.includes('\0') ||
    segments.some((segment) => segment === '' || segment === '..')
  ) {
    throw invalid(unsafePhotoPath);
  }
  return path;
}
