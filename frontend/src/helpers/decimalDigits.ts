// Decimal digits of every script (Unicode's Nd: full-width "４", Arabic-Indic
// "٤", Persian "۴", Devanagari "४" …), read as the ASCII digits they are
// wherever a number is read from what a person typed or a file holds. The
// desktop reads them the same way (util/decimal_digits.h).
const decimalDigit = /\p{Nd}/u;
const otherScriptDigit = /(?![0-9])\p{Nd}/gu;
const beyondAscii = /[^\x00-\x7f]/;

// Each script writes zero to nine as a run of ten code points, and runs that
// touch are whole runs: a digit's value is the count of digits just before it,
// modulo ten.
function digitValue(digit: string): number {
  const point = digit.codePointAt(0) ?? 0;
  let before = 0;
  while (decimalDigit.test(String.fromCodePoint(point - before - 1))) before += 1;
  return before % 10;
}

/** "٥٤١-５５５" → "541-555": every decimal digit as its ASCII digit, every other character as it is. */
export function asciiDigits(text: string): string {
  if (!beyondAscii.test(text)) return text;
  return text.replace(otherScriptDigit, (digit) => String(digitValue(digit)));
}
