// Reading the numbers a shop types into a pricing rule. An empty box means no
// change (0); anything that does not read as the whole value is refused
// rather than guessed, so "$5" or "5 min" never turns into a silent zero.
import { parseDollarsToCents } from '../../helpers/money';

const signPattern = /^[+-]/;
const wholeNumberPattern = /^[+-]?\d+$/;

/**
 * A price change in dollars as cents: an optional sign, an optional "$",
 * digits and at most two decimals ("-5", "+$5", "$72.00", "-$0.50").
 * Empty gives 0; anything else gives no value.
 */
export function readPriceChangeCents(text: string): number | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return 0;
  const negative = trimmed.startsWith('-');
  const unsigned = signPattern.test(trimmed) ? trimmed.slice(1) : trimmed;
  // "- 5" is not a price the shop typed on purpose; the dollar reader would trim it.
  if (unsigned !== unsigned.trimStart()) return undefined;
  const cents = parseDollarsToCents(unsigned);
  if (cents === undefined) return undefined;
  return negative && cents !== 0 ? -cents : cents;
}

/** A whole number with an optional sign ("15", "-10", "+3"); empty gives 0; anything else no value. */
export function readWholeNumber(text: string): number | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return 0;
  if (!wholeNumberPattern.test(trimmed)) return undefined;
  const value = Number(trimmed);
  if (!Number.isSafeInteger(value)) return undefined;
  return value === 0 ? 0 : value; // never -0
}
