// Real X keys for the Tolvane window, sent with xdotool (XTest), so they
// reach the page the way WebKitGTK hands a person's keys to it.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** Presses X keys (xdotool names, such as "shift+Tab") in the Tolvane window, one after the other. */
export async function press(...keys) {
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^Tolvane$']);
  const [window] = stdout.trim().split('\n');
  await run('xdotool', ['windowfocus', '--sync', window, 'key', '--clearmodifiers', ...keys]);
}

/** Types `text` into whatever holds the keyboard, `delayMs` between its keys. */
export async function typeText(text, delayMs = 20) {
  await run('xdotool', ['type', '--delay', String(delayMs), text]);
}
