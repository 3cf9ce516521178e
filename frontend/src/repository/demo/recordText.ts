// The desktop's text rule for the records an operation takes (the native
// repository's core/record_text and check_text): every text field, in nested
// records and lists too, is screened before the operation runs, so that no
// create or update stores a text no screen can show. Positional texts (ids,
// a search text, a password) are not records and are not screened.
import { invalid } from './failures';

/** Keys of the fields the page edits in a box of several lines; the desktop lists the same. */
const severalLineKeys = new Set([
  'behavior',
  'behavioralNotes',
  'body',
  'bodyTemplate',
  'cancellationReason',
  'checkInBehavior',
  'checkInInstructions',
  'description',
  'details',
  'failureMessage',
  'groomingNotes',
  'groomingPreferences',
  'handlingInstructions',
  'instructions',
  'internalNotes',
  'medicalNotes',
  'medications',
  'notes',
  'ownerRequest',
  'reason',
  'requestedChanges',
  'specialInstructions',
]);

/**
 * Keys of machine text the rule leaves alone: paths, an import file's columns,
 * and its rows' cells (`values`, a map of cells the import checks row by row).
 */
const verbatimKeys = new Set([
  'path',
  'sourceColumn',
  'sourceFilename',
  'sourcePath',
  'sourceSha256',
  'targetField',
  'thumbnailPath',
  'values',
]);

/** The most characters of a one-line text, as on the desktop. */
export const longestLine = 200;

const edgeWhiteSpace = /^\p{White_Space}+|\p{White_Space}+$/gu;

const isDirectionControl = (point: number) => (point >= 0x202a && point <= 0x202e) || (point >= 0x2066 && point <= 0x2069);
const isControl = (point: number) => point < 0x20 || (point >= 0x7f && point <= 0x9f);
const isLineBreak = (point: number) => point === 0x0a || point === 0x0d || point === 0x2028 || point === 0x2029;

function isRefused(point: number, severalLines: boolean): boolean {
  if (isDirectionControl(point)) return true;
  if (severalLines && (point === 0x09 || isLineBreak(point))) return false;
  return isControl(point) || isLineBreak(point);
}

/** "firstName" → "First name", "addressLine2" → "Address line 2". */
export function fieldLabel(key: string): string {
  const words = key.replace(/(?<=.)([A-Z]|(?<!\d)\d)/g, ' $1').toLowerCase();
  return words.charAt(0).toUpperCase() + words.slice(1);
}

const charactersShownBefore = 16;

/**
 * Where the first refused character stands, said so that a person can find a
 * character no screen shows: the characters just before it on its line, or the
 * start of its line. `before` holds the characters up to it.
 */
function whereRefused(before: readonly string[]): string {
  const lineStart = before.lastIndexOf('\n') + 1;
  const line = before.filter((character) => character === '\n').length + 1;
  const onLine = before.slice(lineStart);
  if (onLine.length === 0) return line === 1 ? 'The first is at the start.' : `The first is at the start of line ${line}.`;
  const shown = onLine.slice(-charactersShownBefore).join('');
  return `The first is right after “${onLine.length > charactersShownBefore ? '…' : ''}${shown}”.`;
}

/**
 * On the text as stored (trimmed): no control character (several lines may
 * hold tabs and line breaks) and no text-direction mark; one line holds at most
 * `longestLine` characters.
 */
export function checkText(text: string, label: string, severalLines: boolean): void {
  const characters = [...text.replace(edgeWhiteSpace, '')];
  const refused = characters.findIndex((character) => isRefused(character.codePointAt(0) ?? 0, severalLines));
  if (refused >= 0) {
    throw invalid(
      `${label} cannot contain control characters or text-direction marks. ${whereRefused(characters.slice(0, refused))}`,
    );
  }
  if (!severalLines && characters.length > longestLine) {
    throw invalid(`${label} must be ${longestLine} characters or fewer.`);
  }
}

function checkField(key: string, value: unknown): void {
  if (verbatimKeys.has(key)) return;
  if (typeof value === 'string') checkText(value, fieldLabel(key), severalLineKeys.has(key));
  else if (Array.isArray(value)) for (const element of value) checkField(key, element);
  else if (typeof value === 'object' && value !== null) checkRecordTexts(value);
}

/** Screens every text field of a record (a plain object argument), nested ones included. */
export function checkRecordTexts(record: object): void {
  for (const [key, value] of Object.entries(record)) checkField(key, value);
}

/**
 * An import row's cells, each as the record field it fills ("client.first_name"
 * as `firstName`, "pet.medical_notes" as `medicalNotes`); external ids keep their own rule.
 */
export function checkImportCells(cells: Readonly<Record<string, string>>): void {
  for (const [field, text] of Object.entries(cells)) {
    const key = field.slice(field.indexOf('.') + 1).replace(/_([a-z])/g, (_, letter: string) => letter.toUpperCase());
    if (key !== 'externalId') checkField(key, text);
  }
}
