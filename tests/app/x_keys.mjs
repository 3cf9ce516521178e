// Real X keys for the Tolvane window and the dialogs it opens, sent with
// xdotool (XTest), so they reach the page the way WebKitGTK hands a person's
// keys to it.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { waitFor } from './webdriver_client.mjs';

const run = promisify(execFile);

/** The X windows shown under exactly `title`; none while a search fails (a window went as it was looked at). */
async function windowsTitled(title) {
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => ({ stdout: '' }));
  return stdout.trim().split('\n').filter(Boolean);
}

/**
 * The first X window titled `title` once it is viewable: one not yet on the screen refuses the
 * keyboard focus (BadMatch), and a busy machine maps a window well after it has its title.
 */
export async function shownWindow(title, timeoutMs = 30_000) {
  const [window] = await waitFor(
    `a window titled "${title}" on the screen`,
    async () => {
      const found = await windowsTitled(title);
      return found.length > 0 ? found : undefined;
    },
    timeoutMs,
  );
  return window;
}

const pressIn = (window, keys) => run('xdotool', ['windowfocus', '--sync', window, 'key', '--clearmodifiers', ...keys]);

/** Presses X keys (xdotool names, such as "shift+Tab") in the Tolvane window, one after the other. */
export async function press(...keys) {
  await pressIn(await shownWindow('Tolvane'), keys);
}

/** Presses `key` in the window's dialog titled `title`, once it is shown, and waits for it to go. */
export async function answerDialog(title, key) {
  await pressIn(await shownWindow(title), [key]);
  await waitFor(`the "${title}" window to close`, async () => ((await windowsTitled(title)).length === 0 ? true : undefined));
}

/** Types `text` into whatever holds the keyboard, `delayMs` between its keys. */
export async function typeText(text, delayMs = 20) {
  await run('xdotool', ['type', '--delay', String(delayMs), text]);
}
