// The text of a chosen file, whose bytes may come from an older Windows
// program. UTF-8 (with or without its byte-order mark) is read as UTF-8;
// other bytes are read as Windows-1252, the usual encoding of such programs,
// line by line, so that one line saved by such a program never turns the
// UTF-8 of every other line into "JosÃ©". A line that holds both is refused,
// as is a file that is neither, or not text at all. No character is ever
// replaced by "�".
import { CsvReadError, nullCharactersSentence } from './csvParser';

export type TextEncodingName = 'utf-8' | 'windows-1252';

export interface FileText {
  text: string;
  encoding: TextEncodingName;
  /** The lines (counted from 1) of a UTF-8 file that are Windows-1252. */
  windows1252Lines: number[];
}

export const unreadableEncodingSentence =
  'Tolvane cannot read the characters of this file: it is neither UTF-8 nor Windows-1252 text. ' +
  'Save it from the other program as “CSV UTF-8” and choose it again.';

const notTextSentence =
  'This file is not a CSV: it holds binary data, not text. ' +
  'Export the records from the other program as CSV and choose that file.';

// What a person picks by mistake most often, named by its first bytes.
const knownBinaryFiles: ReadonlyArray<{ signature: readonly number[]; sentence: string }> = [
  {
    signature: [0x25, 0x50, 0x44, 0x46, 0x2d], // %PDF-
    sentence: 'This file is a PDF document, not a CSV. Export the records from the other program as CSV and choose that file.',
  },
  ...[
    [0x50, 0x4b, 0x03, 0x04], // a ZIP archive, such as an .xlsx workbook
    [0xd0, 0xcf, 0x11, 0xe0], // an older .xls workbook
  ].map((signature) => ({
    signature,
    sentence:
      'This file is a spreadsheet workbook or an archive, not a CSV. ' +
      'Save the sheet from the spreadsheet program as “CSV UTF-8” and choose that file.',
  })),
];

function encodingLineFor(encoding: TextEncodingName, windows1252Lines: readonly number[]): string {
  if (encoding === 'windows-1252') return 'Read as Windows-1252 (Western European) text, since the file is not UTF-8.';
  const [first] = windows1252Lines;
  if (first === undefined) return 'Read as UTF-8 text.';
  const which =
    windows1252Lines.length === 1
      ? `line ${first}, which is`
      : `${windows1252Lines.length} lines (the first is line ${first}), which are`;
  return `Read as UTF-8 text, except ${which} not UTF-8 and read as Windows-1252.`;
}

/** What the wizard tells about the characters it read. */
export function encodingLine(text: Pick<FileText, 'encoding' | 'windows1252Lines'>): string {
  return encodingLineFor(text.encoding, text.windows1252Lines);
}

const bytesPerRead = 1 << 20;
const lineFeed = 0x0a;

// Windows-1252 is Latin-1 but for 0x80 to 0x9F, which hold these characters
// except at the five bytes it leaves without one.
const windows1252High = '€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008dŽ\u008f\u0090‘’“”•–—˜™š›œ\u009džŸ';
const unassignedBytes = [0x81, 0x8d, 0x8f, 0x90, 0x9d];
const windows1252Decoder = new TextDecoder('windows-1252');

const refuse = (sentence = unreadableEncodingSentence): never => {
  throw new CsvReadError(sentence);
};

// Control characters no CSV text holds in any number: tab, line feed, carriage
// return, the vertical tab and form feed some programs write for a line break
// inside a cell, and the end-of-file mark (0x1A) old DOS programs put last.
// One of the others in a cell is that row's problem, which the import names
// on its row; a file is not text when they make up a tenth of it.
function isControlByte(byte: number): boolean {
  return (byte < 0x20 && (byte < 0x09 || byte > 0x0d)) || byte === 0x7f;
}

const controlShareOfBinary = 10;
const fewestControlsOfBinary = 8;

// Zero bytes all on even or all on odd places, an eighth of the file or more,
// are UTF-16 text. Bytes a tenth of which (and more than a few) are control
// characters are not text at all; mostly zeros, they are a file a failed save
// emptied or padded. A few zero bytes in text reach the CSV reader, which
// names them.
function refuseNonText(bytes: Uint8Array): void {
  for (const { signature, sentence } of knownBinaryFiles) {
    if (signature.every((byte, index) => bytes[index] === byte)) refuse(sentence);
  }
  let evenZeros = 0;
  let oddZeros = 0;
  let controls = 0;
  const last = bytes.length - 1;
  for (let index = 0; index <= last; index += 1) {
    const byte = bytes[index] ?? 0;
    if (byte === 0 && index % 2 === 0) evenZeros += 1;
    else if (byte === 0) oddZeros += 1;
    else if (isControlByte(byte) && !(byte === 0x1a && index === last)) controls += 1;
  }
  const zeros = evenZeros + oddZeros;
  if (zeros > 1 && (evenZeros === 0 || oddZeros === 0) && zeros * 8 >= bytes.length) refuse();
  const nonText = zeros + controls;
  if (nonText <= fewestControlsOfBinary || nonText * controlShareOfBinary < bytes.length) return;
  refuse(zeros * 2 > bytes.length ? nullCharactersSentence : notTextSentence);
}

function windows1252Text(bytes: Uint8Array): string {
  if (unassignedBytes.some((byte) => bytes.includes(byte))) refuse();
  // Browsers decode 0x80 to 0x9F by the table above; an engine that takes the
  // label for Latin-1 (Node) leaves control characters, put right here.
  return windows1252Decoder
    .decode(bytes)
    .replace(/[\u0080-\u009f]/g, (character) => windows1252High.charAt(character.charCodeAt(0) - 0x80));
}

async function fileBytes(file: Blob): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

// Undefined when the bytes are not UTF-8.
function utf8Text(bytes: Uint8Array): string | undefined {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  try {
    const parts: string[] = [];
    for (let start = 0; start < bytes.length; start += bytesPerRead) {
      parts.push(decoder.decode(bytes.subarray(start, start + bytesPerRead), { stream: true }));
    }
    return parts.join('') + decoder.decode();
  } catch (failure) {
    // The fatal decoder refuses bytes that are not UTF-8 with a TypeError.
    if (failure instanceof TypeError) return undefined;
    throw failure;
  }
}

// Whether the bytes hold at least one character of two to four bytes in
// UTF-8's form: a line with one of these and a byte that is not UTF-8 could
// be either encoding.
function holdsUtf8Character(bytes: Uint8Array): boolean {
  for (let index = 0; index < bytes.length; index += 1) {
    const lead = bytes[index] ?? 0;
    const length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length === 0) continue;
    let continued = true;
    for (let next = 1; next < length; next += 1) {
      const byte = bytes[index + next];
      if (byte === undefined || byte < 0x80 || byte > 0xbf) continued = false;
    }
    if (continued) return true;
  }
  return false;
}

const mixedLineSentence = (line: number) =>
  `Line ${line} of this file mixes UTF-8 characters with characters of another encoding, so Tolvane cannot tell ` +
  'which it means. Save the file from the other program as “CSV UTF-8” and choose it again.';

// A file that is not UTF-8 as a whole: each line in its own encoding.
function lineByLineText(bytes: Uint8Array): FileText {
  const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
  const parts: string[] = [];
  const windows1252Lines: number[] = [];
  let utf8Characters = false;
  for (let start = 0, line = 1; start < bytes.length; line += 1) {
    const breakAt = bytes.indexOf(lineFeed, start);
    const end = breakAt < 0 ? bytes.length : breakAt + 1;
    const lineBytes = bytes.subarray(start, end);
    start = end;
    if (!lineBytes.some((byte) => byte >= 0x80)) {
      parts.push(windows1252Decoder.decode(lineBytes));
      continue;
    }
    try {
      parts.push(strictUtf8.decode(lineBytes));
      utf8Characters = true;
    } catch {
      if (holdsUtf8Character(lineBytes)) refuse(mixedLineSentence(line));
      parts.push(windows1252Text(lineBytes));
      windows1252Lines.push(line);
    }
  }
  const text = parts.join('');
  return utf8Characters ? { text, encoding: 'utf-8', windows1252Lines } : { text, encoding: 'windows-1252', windows1252Lines: [] };
}

/** The file's text and the encoding it was read in; a CsvReadError when it is not text Tolvane can read. */
export async function readFileText(file: Blob): Promise<FileText> {
  const bytes = await fileBytes(file);
  // "ÿþ" would be Windows-1252 text, but at the very start it marks UTF-16.
  if ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff)) refuse();
  refuseNonText(bytes);
  const utf8 = utf8Text(bytes);
  if (utf8 !== undefined) return { text: utf8, encoding: 'utf-8', windows1252Lines: [] };
  return lineByLineText(bytes);
}
