// The text of a chosen file, whose bytes may come from an older Windows
// program. UTF-8 (with or without its byte-order mark) is read as UTF-8;
// other bytes are read as Windows-1252, the usual encoding of such programs;
// a file that is neither is refused. No character is ever replaced by "�".
import { CsvReadError } from './csvParser';

export type TextEncodingName = 'utf-8' | 'windows-1252';

export interface FileText {
  text: string;
  encoding: TextEncodingName;
}

export const unreadableEncodingSentence =
  'Tolvane cannot read the characters of this file: it is neither UTF-8 nor Windows-1252 text. ' +
  'Save it from the other program as “CSV UTF-8” and choose it again.';

/** What the wizard tells about the encoding it read. */
export const encodingLines: Record<TextEncodingName, string> = {
  'utf-8': 'Read as UTF-8 text.',
  'windows-1252': 'Read as Windows-1252 (Western European) text, since the file is not UTF-8.',
};

const bytesPerRead = 1 << 20;

// Windows-1252 is Latin-1 but for 0x80 to 0x9F, which hold these characters
// except at the five bytes it leaves without one.
const windows1252High = '€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008dŽ\u008f\u0090‘’“”•–—˜™š›œ\u009džŸ';
const unassignedBytes = [0x81, 0x8d, 0x8f, 0x90, 0x9d];
const windows1252Decoder = new TextDecoder('windows-1252');

const refuse = (): never => {
  throw new CsvReadError(unreadableEncodingSentence);
};

// A zero byte is in no CSV text: it is what UTF-16 or UTF-32 text, or a
// spreadsheet or other binary file, looks like byte by byte.
function windows1252Text(bytes: Uint8Array): string {
  if ([0, ...unassignedBytes].some((byte) => bytes.includes(byte))) refuse();
  // Browsers decode 0x80 to 0x9F by the table above; an engine that takes the
  // label for Latin-1 (Node) leaves control characters, put right here.
  return windows1252Decoder
    .decode(bytes)
    .replace(/[\u0080-\u009f]/g, (character) => windows1252High.charAt(character.charCodeAt(0) - 0x80));
}

// Each part of the file in turn, a megabyte at a time, so decoding a large
// file never holds the page in one long task.
async function decodeParts(file: Blob, decode: (bytes: Uint8Array) => string): Promise<string[]> {
  const parts: string[] = [];
  for (let start = 0; start < file.size; start += bytesPerRead) {
    parts.push(decode(new Uint8Array(await file.slice(start, start + bytesPerRead).arrayBuffer())));
  }
  return parts;
}

// Undefined when the bytes are not UTF-8.
async function utf8Text(file: Blob): Promise<string | undefined> {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  try {
    const parts = await decodeParts(file, (bytes) => {
      if (bytes.includes(0)) refuse();
      return decoder.decode(bytes, { stream: true });
    });
    return parts.join('') + decoder.decode();
  } catch (failure) {
    // The fatal decoder refuses bytes that are not UTF-8 with a TypeError.
    if (failure instanceof TypeError) return undefined;
    throw failure;
  }
}

async function startsWithUtf16Mark(file: Blob): Promise<boolean> {
  const [first, second] = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  return (first === 0xff && second === 0xfe) || (first === 0xfe && second === 0xff);
}

/** The file's text and the encoding it was read in; a CsvReadError when it is neither UTF-8 nor Windows-1252. */
export async function readFileText(file: Blob): Promise<FileText> {
  // "ÿþ" would be Windows-1252 text, but at the very start it marks UTF-16.
  if (await startsWithUtf16Mark(file)) refuse();
  const utf8 = await utf8Text(file);
  if (utf8 !== undefined) return { text: utf8, encoding: 'utf-8' };
  return { text: (await decodeParts(file, windows1252Text)).join(''), encoding: 'windows-1252' };
}
