const counts = new Intl.NumberFormat('en-US');

/** A count as the page prints every count: "84,473". */
export function countText(count: number): string {
  return counts.format(count);
}
