// Money is integer cents held in safe integers; tax rates are basis points.
import { asciiDigits } from './decimalDigits';

export function sumCents(amounts: readonly number[]): number {
  let total = 0;
  for (const amount of amounts) {
    if (!Number.isSafeInteger(amount)) throw new Error('Money values must use safe integer cents.');
    total += amount;
  }
  if (!Number.isSafeInteger(total)) throw new Error('Money values must use safe integer cents.');
  return total;
}

function isWholeNonNegative(value: number): boolean {
  return Number.isSafeInteger(value) && value >= 0;
}

/** Amount × rate ÷ 10,000, rounded to the nearest cent with halves up. */
export function computeTaxCents(amountCents: number, rateBasisPoints: number): number {
  if (!isWholeNonNegative(amountCents) || !isWholeNonNegative(rateBasisPoints)) {
    throw new Error('Tax inputs must be non-negative whole numbers.');
  }
  // BigInt keeps the product exact however large the amount.
  return Number((BigInt(amountCents) * BigInt(rateBasisPoints) + 5000n) / 10000n);
}

/** Whole cents as plain decimal dollars, in integer arithmetic: 1234 → "12.34", −5 → "-0.05". */
export function formatCentsForInput(cents: number): string {
  const whole = Math.abs(cents);
  const sign = cents < 0 ? '-' : '';
  return `${sign}${Math.floor(whole / 100)}.${String(whole % 100).padStart(2, '0')}`;
}

export function formatCents(cents: number, locale = 'en-US', currency = 'USD'): string {
  return new Intl.NumberFormat(locale, { style: 'currency', currency }).format(cents / 100);
}

const wholeDollars = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', maximumFractionDigits: 0 });

/** Dollars as money without cents, for a chart's axis: 1200000 → "$1,200,000". */
export function formatWholeDollars(dollars: number): string {
  return wholeDollars.format(dollars);
}

const dollarsPattern = /^(\d+)(?:\.(\d{1,2}))?$/;

/** "$12.5" → 1250, "４５.００" → 4500 (digits of every script); anything but digits with at most two decimals gives no value. */
export function parseDollarsToCents(text: string): number | undefined {
  const trimmed = asciiDigits(text).trim();
  const match = dollarsPattern.exec(trimmed.startsWith('$') ? trimmed.slice(1) : trimmed);
  if (match === null) return undefined;
  const [, dollars = '0', decimals = ''] = match;
  const cents = BigInt(dollars) * 100n + BigInt(decimals.padEnd(2, '0'));
  return cents <= BigInt(Number.MAX_SAFE_INTEGER) ? Number(cents) : undefined;
}

/** A blank text gives no value; any other text its numeric value. */
export function optionalNumber(text: string): number | undefined {
  return text.trim() === '' ? undefined : Number(text);
}
