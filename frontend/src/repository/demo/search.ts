import { phoneDigits } from '../../helpers/phones';
import { normalizeSearchText } from '../../helpers/text';

const collator = new Intl.Collator('en-US', { sensitivity: 'base', numeric: true });

type Named = { name: string } | { firstName: string; lastName: string };

const sortName = (record: Named) => ('name' in record ? record.name : `${record.lastName} ${record.firstName}`);

/** Name order: the record's name, else last name and first name; case and accents ignored, digit runs by value. */
export function compareByName(left: Named, right: Named): number {
  return collator.compare(sortName(left), sortName(right));
}

export function compareText(left: string, right: string): number {
  return collator.compare(left, right);
}

/**
 * How well `query` matches a record's texts and phones: 0 for no match, 1 for
 * an empty query, else 10 (90 on a phone match) raised by the best text: 120
 * equal, 90 starting with the query, 60 a word starting with it, 35 containing it.
 */
export function matchScore(
  query: string,
  texts: ReadonlyArray<string | null | undefined>,
  phones: ReadonlyArray<string | null | undefined> = [],
): number {
  const normalized = normalizeSearchText(query);
  if (normalized === '') return 1;
  const tokens = normalized.split(/\s+/).filter((token) => token !== '');
  const normalizedTexts = texts
    .filter((text): text is string => typeof text === 'string' && text !== '')
    .map(normalizeSearchText);
  const queryDigits = phoneDigits(query);
  const phonesDigits = phones
    .filter((phone): phone is string => typeof phone === 'string' && phone !== '')
    .map(phoneDigits);

  const textMatch = tokens.every((token) => normalizedTexts.some((text) => text.includes(token)));
  const phoneMatch = queryDigits.length >= 3 && phonesDigits.some((digits) => digits.includes(queryDigits));
  if (!textMatch && !phoneMatch) return 0;

  let score = phoneMatch ? 90 : 10;
  for (const text of normalizedTexts) {
    if (text === normalized) score = Math.max(score, 120);
    else if (text.startsWith(normalized)) score = Math.max(score, 90);
    else if (text.split(/\s+/).some((word) => word.startsWith(normalized))) score = Math.max(score, 60);
    else if (text.includes(normalized)) score = Math.max(score, 35);
  }
  return score;
}

const phoneNumberAlone = /^[\d\s()+\-./]+$/;
const enoughDigits = (text: string) => {
  const digits = phoneDigits(text);
  return digits.length >= 3 ? digits : '';
};

/**
 * Whether a record holds every word of `query`: each in one of its texts or,
 * with three or more digits, in one of its phones. Words typed together so
 * narrow the list. A query of digits and phone punctuation alone is also one
 * number, found whole ("+1 (830) 937-3948").
 */
export function everyWordFound(
  query: string,
  texts: ReadonlyArray<string | null | undefined>,
  phones: ReadonlyArray<string | null | undefined>,
): boolean {
  const foldedTexts = texts.filter((text): text is string => typeof text === 'string').map(normalizeSearchText);
  const phonesDigits = phones.filter((phone): phone is string => typeof phone === 'string').map(phoneDigits);
  const inPhones = (digits: string) => digits !== '' && phonesDigits.some((phone) => phone.includes(digits));
  if (phoneNumberAlone.test(query.trim()) && inPhones(enoughDigits(query))) return true;
  return normalizeSearchText(query)
    .split(/\s+/)
    .filter((word) => word !== '')
    .every((word) => foldedTexts.some((text) => text.includes(word)) || inPhones(enoughDigits(word)));
}

/** The records scoring above 0, best first, then by `compare`. */
export function rankByScore<T>(
  records: Iterable<T>,
  score: (record: T) => number,
  compare: (left: T, right: T) => number,
): T[] {
  return [...records]
    .map((record) => ({ record, score: score(record) }))
    .filter((scored) => scored.score > 0)
    .sort((left, right) => right.score - left.score || compare(left.record, right.record))
    .map((scored) => scored.record);
}
