/** "Ann", "Ann and Bo", "Ann, Bo, and Cy": blank names are left out. */
export function joinNames(names: readonly string[]): string {
  const kept = names.map((name) => name.trim()).filter((name) => name !== '');
  if (kept.length <= 1) return kept[0] ?? '';
  if (kept.length === 2) return `${kept[0]} and ${kept[1]}`;
  return `${kept.slice(0, -1).join(', ')}, and ${kept[kept.length - 1]}`;
}

/** The apostrophes and dashes other programs and keyboards write for "'" and "-", as the desktop's search fold reads them. */
const apostrophes = /[\u2018\u2019\u201B\u02BC\u00B4\u2032\uFF07]/g;
const dashes = /[\u2010-\u2015\u2212\uFE58\uFE63\uFF0D]/g;

/** Folds accents, case and the kinds of apostrophe and dash so "Zoë O’Hara" finds "zoe o'hara". */
export function normalizeSearchText(text: string): string {
  return text
    .replace(apostrophes, "'")
    .replace(dashes, '-')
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
