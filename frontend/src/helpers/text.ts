/** "Ann", "Ann and Bo", "Ann, Bo, and Cy": blank names are left out. */
export function joinNames(names: readonly string[]): string {
  const kept = names.map((name) => name.trim()).filter((name) => name !== '');
  if (kept.length <= 1) return kept[0] ?? '';
  if (kept.length === 2) return `${kept[0]} and ${kept[1]}`;
  return `${kept.slice(0, -1).join(', ')}, and ${kept[kept.length - 1]}`;
}

/** Folds accents and case so "Zoë" finds "zoe". */
export function normalizeSearchText(text: string): string {
  return text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .trim()
    .toLocaleLowerCase();
}

/**
 * The words of a search: folded as `normalizeSearchText` folds, split at every
 * character that is not a letter, mark or digit of any script ("o'Brien
 * 555-01" gives "o", "brien", "555", "01").
 */
export function searchWords(text: string): string[] {
  return normalizeSearchText(text)
    .split(/[^\p{L}\p{M}\p{N}]+/u)
    .filter((word) => word !== '');
}
