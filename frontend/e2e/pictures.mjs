// Picture files on this computer for the desktop photo chooser to answer with.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// One transparent pixel.
const pixelPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

/** A temporary folder holding a one-pixel PNG under each name; `path(name)` finds one, `remove()` deletes them all. */
export async function pictureFolder(names) {
  const folder = await mkdtemp(join(tmpdir(), 'tolvane-photos-'));
  for (const name of names) await writeFile(join(folder, name), pixelPng);
  return { path: (name) => join(folder, name), remove: () => rm(folder, { recursive: true, force: true }) };
}
