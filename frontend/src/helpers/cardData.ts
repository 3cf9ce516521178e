// Payment references hold a provider's receipt or token, never card data.

const sensitiveWords = ['cvv', 'cvc', 'magnetic stripe', 'track 1', 'track 2'];
const cardNumberDigits = 12;
const letterOrDigit = /[\p{L}\p{Nd}]/u;

/**
 * True when the reference holds twelve digits in a row, whatever separates
 * them ("4111.1111.1111" as much as "4111 1111 1111"; a letter ends the run),
 * or names a security code or stripe data in any letter case.
 */
export function looksLikeCardData(reference: string): boolean {
  const lowered = reference.toLowerCase();
  if (sensitiveWords.some((word) => lowered.includes(word))) return true;
  let run = 0;
  for (const character of reference) {
    if (character >= '0' && character <= '9') {
      run += 1;
      if (run === cardNumberDigits) return true;
    } else if (letterOrDigit.test(character)) {
      run = 0;
    }
  }
  return false;
}
