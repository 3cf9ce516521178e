// The fingerprint an import records of its source: SHA-256 of the headers
// joined by ",", a line feed, and every data field of every row joined by ",".
import type { CsvTable } from './csvParser';
import { type Steps } from './slices';

export function canFingerprint(): boolean {
  return typeof crypto !== 'undefined' && typeof crypto.subtle?.digest === 'function';
}

const rowsPerStep = 8192;

/** The bytes that are hashed, encoded a slice of rows at a time. */
export function* fingerprintBytesSteps(document: CsvTable): Steps<Uint8Array> {
  const encoder = new TextEncoder();
  const parts = [encoder.encode(`${document.headers.join(',')}\n`)];
  for (let start = 0; start < document.rows.length; start += rowsPerStep) {
    const text = document.rows
      .slice(start, start + rowsPerStep)
      .map((cells) => cells.join(','))
      .join(',');
    parts.push(encoder.encode(start === 0 ? text : `,${text}`));
    yield;
  }
  const bytes = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    bytes.set(part, offset);
    offset += part.length;
  }
  return bytes;
}

export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>);
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}
