const counts = new Intl.NumberFormat('en-US');

/** A count as the page prints every count: "84,473". */
export function countText(count: number): string {
  return counts.format(count);
}

/** A count with its noun: "1 row", "2 rows", "1,204 source rows". */
export function countOf(count: number, singular: string, plural = `${singular}s`): string {
  return `${countText(count)} ${count === 1 ? singular : plural}`;
}
