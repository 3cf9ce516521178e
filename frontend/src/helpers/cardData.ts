// Payment references hold a provider's receipt or token, never card data.

/** The answer to a reference that looks like card data, on the checkout form and in the demo repository alike. */
export const cardDataSentence = 'Payment references cannot contain card numbers, security codes, or magnetic-stripe data.';

// The two-word names may be written with any white space between the words,
// or none ("magneticstripe", "Track\u00a01"); White_Space is the set the native
// screen uses too.
const sensitiveWords = /cvv|cvc|magnetic\p{White_Space}*stripe|track\p{White_Space}*[12]/u;
const cardNumberDigits = 12;
// Digits of every script count: "４１１１" typed in full width is as much a card number as "4111".
const decimalDigit = /\p{Nd}/u;
const letter = /\p{L}/u;

/**
 * True when the reference holds twelve digits of any script in a row, whatever separates
 * them ("4111.1111.1111" as much as "4111 1111 1111"; a letter ends the run),
 * or names a security code or stripe data in any letter case.
 */
export function looksLikeCardData(reference: string): boolean {
  if (sensitiveWords.test(reference.toLowerCase())) return true;
  let run = 0;
  for (const character of reference) {
    if (decimalDigit.test(character)) {
      run += 1;
      if (run === cardNumberDigits) return true;
    } else if (letter.test(character)) {
      run = 0;
    }
  }
  return false;
}
