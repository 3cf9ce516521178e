/** The whole number a field holds (digits alone, white space around them allowed), when it lies from `smallest` to `largest`. */
export function readWholeNumberWithin(text: string, smallest: number, largest: number): number | undefined {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return undefined;
  const value = Number(trimmed);
  return value >= smallest && value <= largest ? value : undefined;
}
