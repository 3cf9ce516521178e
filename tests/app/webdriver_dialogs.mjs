// The real window's own file dialog, opened the way a shop opens it and
// dismissed with the keyboard: "Restore Backup" on the Settings screen opens
// the chooser under its title. The run then ends cleanly (window_story.mjs):
// no sanitizer report, although GLib drops a block of its own once a dialog
// has registered its types (lsan_suppressions.txt). A driven window prints
// without a dialog, so the print dialog cannot be shown here. Needs a display
// (in_virtual_display.sh), WebKitWebDriver and xdotool, which finds the
// dialog's window by its title and presses its keys.
//
//   node webdriver_dialogs.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { waitFor } from './webdriver_client.mjs';
import { runWindowStory, shown } from './window_story.mjs';

const run = promisify(execFile);

/** The X windows shown under exactly `title`. */
async function windowsTitled(title) {
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => ({ stdout: '' }));
  return stdout.trim().split('\n').filter(Boolean);
}

/** Presses Escape in the dialog titled `title`, once it is shown, and waits for it to go. */
async function dismiss(title) {
  const [window] = await waitFor(`a window titled "${title}"`, async () => {
    const found = await windowsTitled(title);
    return found.length > 0 ? found : undefined;
  });
  await run('xdotool', ['windowfocus', '--sync', window, 'key', '--clearmodifiers', 'Escape']);
  await waitFor(`the "${title}" window to close`, async () => ((await windowsTitled(title)).length === 0 ? true : undefined));
}

await runWindowStory('webdriver dialogs test', process.argv[2], async (session, { step }) => {
  step('leaving the first-run screen');
  const saved = await session.executeAsync(
    `const [done] = arguments;
     window.__TOLVANE_BRIDGE__
       .invoke('tolvane_repository', { operation: 'updateShopSettings', args: [{ shopName: 'Suds', firstRunComplete: true }] })
       .then(() => done('saved'), (sentence) => done(sentence));`,
  );
  assert.equal(saved, 'saved');
  await session.refresh();

  step('opening the restore chooser from Settings, Backups');
  await session.execute("location.hash = '#/settings'");
  await session.click(
    await shown(session, 'the Backups section', '//nav[@aria-label="Settings sections"]//button[normalize-space()="Backups"]'),
  );
  const restore = await shown(session, 'the Restore Backup button', '//button[normalize-space()="Restore Backup"]');
  // The chooser holds the click's command until it closes.
  const clicked = session.click(restore);
  await dismiss('Choose a backup to restore');
  await clicked;
});
