// Proposing which CSV column feeds which field: header texts are compared in a
// normalised form with each field's label and aliases; exact names claim their
// fields first, then earlier columns claim their best field before later ones.
import { targetFields, type ImportType } from '../importRules/importTypes';
import { namesGrams } from '../importRules/importValues';

export interface ColumnMatch {
  sourceColumn: string;
  /** A target field key, or null when the column is not imported. */
  targetField: string | null;
  /** 0 to 1 in hundredths; 0 for a choice made by hand and for an unmatched column. */
  confidence: number;
}

const combiningMarks = /[\u0300-\u036f]/g;
const otherThanLettersAndDigits = /[^a-z0-9]+/g;

/** "Customer First-Name" → "customer first name". */
export function normalizeHeader(text: string): string {
  return text
    .normalize('NFKD')
    .replace(combiningMarks, '')
    .toLowerCase()
    .replace(otherThanLettersAndDigits, ' ')
    .trim();
}

function distinctWords(text: string): Set<string> {
  return new Set(text.split(' '));
}

/** How alike two normalised texts are, from 0 to 1. */
export function matchScore(a: string, b: string): number {
  // A header of punctuation only normalises to nothing, which says nothing
  // about any field (and would otherwise be "contained" in every one).
  if (a === '' || b === '') return 0;
  if (a === b) return 1;
  if (a.replaceAll(' ', '') === b.replaceAll(' ', '')) return 0.96;
  if (a.includes(b) || b.includes(a)) return 0.82;
  const wordsA = distinctWords(a);
  const wordsB = distinctWords(b);
  let shared = 0;
  for (const word of wordsA) if (wordsB.has(word)) shared += 1;
  return (shared / Math.max(wordsA.size, wordsB.size)) * 0.75;
}

const lowestAutomaticScore = 0.55;

// A heading with one of these words describes the owner ("owner_first_name",
// "Customer Name"), whatever else it shares with a pet field's wording.
const ownerWords = ['owner', 'customer', 'client'];
const aboutTheOwner = (header: string) => header.split(' ').some((word) => ownerWords.includes(word));

interface Candidate {
  key: string;
  names: string[];
}

function bestField(header: string, fields: readonly Candidate[], claimed: ReadonlySet<string>) {
  const ownerHeading = aboutTheOwner(header);
  let best: { key: string; score: number } | undefined;
  for (const field of fields) {
    if (claimed.has(field.key) || (ownerHeading && field.key.startsWith('pet.'))) continue;
    const score = Math.max(...field.names.map((name) => matchScore(header, name)));
    if (best === undefined || score > best.score) best = { key: field.key, score };
  }
  return best;
}

/**
 * Columns whose heading is exactly a field's label or one of its aliases take
 * that field first, in column order (a weight column in grams before the
 * others); the other columns then claim their best remaining field in column
 * order. So "owner_first_name" cannot take "Pet
 * name" (through its alias "name") from a later "pet_name".
 */
export function matchColumns(type: ImportType, headers: readonly string[]): ColumnMatch[] {
  const fields: Candidate[] = targetFields(type).map((field) => ({
    key: field.key,
    names: [field.label, ...field.aliases].map(normalizeHeader),
  }));
  const normalized = headers.map(normalizeHeader);
  const claimed = new Set<string>();
  const chosen = new Map<number, { key: string; score: number }>();
  // The shop's own pets export writes each weight twice: in pounds to the
  // tenth, as the screens show it, and in whole grams, as it is kept. The
  // column in grams names the weight first, so the exact weight comes back.
  const inGrams = headers.map(namesGrams);
  const exactOrder = [...normalized.keys()].sort((a, b) => Number(inGrams[b]) - Number(inGrams[a]));
  for (const column of exactOrder) {
    const best = bestField(normalized[column] ?? '', fields, claimed);
    if (best?.score !== 1) continue;
    claimed.add(best.key);
    chosen.set(column, best);
  }
  normalized.forEach((header, column) => {
    if (chosen.has(column)) return;
    const best = bestField(header, fields, claimed);
    if (best === undefined || best.score < lowestAutomaticScore) return;
    claimed.add(best.key);
    chosen.set(column, best);
  });
  return headers.map((sourceColumn, column) => {
    const best = chosen.get(column);
    return best === undefined
      ? { sourceColumn, targetField: null, confidence: 0 }
      : { sourceColumn, targetField: best.key, confidence: Math.round(best.score * 100) / 100 };
  });
}
