// Pets' weights are kept in whole grams; the page reads and writes pounds.

/**
 * Pounds as the pet form takes them: to the hundredth, without trailing zeros.
 * Whole grams hold any hundredth of a pound, so a weight reads back as typed
 * (18.6 lb is kept as 8437 g, which reads 18.600401… lb and shows "18.6").
 */
export function formatPounds(pounds: number): string {
  return String(Math.round(pounds * 100) / 100);
}
