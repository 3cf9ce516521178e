// The real window's own file dialog, opened the way a shop opens it and
// answered with the keyboard: "Restore Backup" on the Settings screen opens
// the chooser under its title, on the shop's newest backup, so a desk that
// presses Enter at once picks that one and never an older one; Escape
// dismisses it. The run then ends cleanly (window_story.mjs):
// no sanitizer report, although GLib drops a block of its own once a dialog
// has registered its types (lsan_suppressions.txt). A driven window prints
// without a dialog, so the print dialog cannot be shown here. Needs a display
// (in_virtual_display.sh), WebKitWebDriver and xdotool, which finds the
// dialog's window by its title and presses its keys.
//
//   node webdriver_dialogs.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { runWindowStory, shown } from './window_story.mjs';
import { answerDialog } from './x_keys.mjs';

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

  step('making two backups, one after the other');
  const makeBackup = `const [done] = arguments;
     window.__TOLVANE_BRIDGE__.invoke('create_backup', { kind: 'manual' }).then((made) => done(made.path), (sentence) => done({ failed: sentence }));`;
  const older = await session.executeAsync(makeBackup);
  const newer = await session.executeAsync(makeBackup);
  assert.equal(typeof older, 'string', JSON.stringify(older));
  assert.equal(typeof newer, 'string', JSON.stringify(newer));
  assert.ok(older < newer, `${older} does not sort before ${newer}`);

  step('opening the restore chooser from Settings, Backups');
  await session.execute("location.hash = '#/settings'");
  await session.click(
    await shown(session, 'the Backups section', '//nav[@aria-label="Settings sections"]//button[normalize-space()="Backups"]'),
  );
  const restore = await shown(session, 'the Restore Backup button', '//button[normalize-space()="Restore Backup"]');
  // The chooser holds the click's command until it closes.
  let clicked = session.click(restore);
  await answerDialog('Choose a backup to restore', 'Return');
  await clicked;

  step('the archive Enter chose, in the restore dialog');
  const chosen = await shown(session, 'the chosen archive', '//p[contains(@class, "restore-file")]');
  assert.equal(await session.property(chosen, 'textContent'), newer);
  await session.click(await shown(session, 'the Keep current data button', '//button[normalize-space()="Keep current data"]'));

  step('dismissing the chooser with Escape');
  clicked = session.click(restore);
  await answerDialog('Choose a backup to restore', 'Escape');
  await clicked;
});
