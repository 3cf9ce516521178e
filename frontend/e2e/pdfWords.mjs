// Reads a PDF back the way a person holding the paper would: its words and
// where they stand, through poppler's pdftotext.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** Answers `{ width, words }` for the PDF's first page: each word with its text and right edge, in points. */
export async function firstPageWords(pdfPath) {
  const { stdout } = await run('pdftotext', ['-bbox', '-f', '1', '-l', '1', pdfPath, '-']);
  const width = Number(/<page width="([\d.]+)"/.exec(stdout)[1]);
  const words = [...stdout.matchAll(/<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g)].map(
    ([, right, text]) => ({ text, right: Number(right) }),
  );
  return { width, words };
}
