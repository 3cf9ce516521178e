const percentPattern = /^(\d{1,3})(?:\.(\d{1,2}))?$/;

/** "8.25" → 825 basis points; anything but one to three digits with at most two decimals gives no value. */
export function parseTaxPercent(text: string): number | undefined {
  const match = percentPattern.exec(text.trim());
  if (match === null) return undefined;
  const [, whole = '0', decimals = ''] = match;
  return Number(whole) * 100 + Number(decimals.padEnd(2, '0'));
}

/** The repository stores default tax rates from 0 to 100 %. */
export const largestTaxRateBasisPoints = 10_000;
