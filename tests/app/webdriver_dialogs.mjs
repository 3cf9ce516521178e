// The real window's own file dialog, opened the way a shop opens it and
// dismissed with the keyboard: "Restore Backup" on the Settings screen opens
// the chooser under its title. The run then ends cleanly: no sanitizer report
// (GLib drops a block of its own once a dialog has registered its types,
// lsan_suppressions.txt) and no warning in the log. (A driven window prints
// without a dialog, so the print dialog cannot be shown here.) Needs a
// display (in_virtual_display.sh), WebKitWebDriver and xdotool, which finds
// the dialog's window by its title and presses its keys.
//
//   node webdriver_dialogs.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startDriver, waitFor } from './webdriver_client.mjs';

const tolvane = process.argv[2];
const home = await mkdtemp(join(tmpdir(), 'tolvane-dialogs-'));
const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state') };
const logFile = join(env.XDG_STATE_HOME, 'com.tolvane.desktop', 'logs', 'Tolvane.log');
const run = promisify(execFile);

/** The X window of a top-level dialog titled `title`, once there is one. */
function dialogWindow(title) {
  return waitFor(`a window titled "${title}"`, async () => {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => ({ stdout: '' }));
    return stdout.trim().split('\n').filter(Boolean)[0];
  });
}

/** Presses Escape in the dialog titled `title` and waits for it to go. */
async function dismiss(title) {
  const window = await dialogWindow(title);
  await run('xdotool', ['windowfocus', '--sync', window, 'key', '--clearmodifiers', 'Escape']);
  await waitFor(`the "${title}" window to close`, async () => {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => ({ stdout: '' }));
    return stdout.trim() === '' ? true : undefined;
  });
}

const lastLines = (text, count) => text.trimEnd().split('\n').slice(-count).join('\n');

let step = 'starting WebKitWebDriver';
let driver;
let session;
try {
  driver = await startDriver(env);
  session = await driver.openSession({ 'webkitgtk:browserOptions': { binary: tolvane, args: ['--automation'] } });

  step = 'leaving the first-run screen';
  const saved = await session.executeAsync(
    `const [done] = arguments;
     window.__TOLVANE_BRIDGE__
       .invoke('tolvane_repository', { operation: 'updateShopSettings', args: [{ shopName: 'Suds', firstRunComplete: true }] })
       .then(() => done('saved'), (sentence) => done(sentence));`,
  );
  assert.equal(saved, 'saved');
  await session.refresh();

  step = 'opening the restore chooser from Settings, Backups';
  await session.execute("location.hash = '#/settings'");
  const backups = await waitFor('the Backups section', async () =>
    (await session.findAll('//nav[@aria-label="Settings sections"]//button[normalize-space()="Backups"]')).at(0),
  );
  await session.click(backups);
  const restore = await waitFor('the Restore Backup button', async () =>
    (await session.findAll('//button[normalize-space()="Restore Backup"]')).at(0),
  );
  // The chooser holds the click's command until it closes; it is answered once it has.
  const chosen = session.click(restore);
  await dismiss('Choose a backup to restore');
  await chosen;

  step = 'ending the session, which closes the window';
  await session.close();
  session = undefined;
  await driver.stop();

  step = 'checking what the run left behind';
  assert.doesNotMatch(driver.output(), /ERROR: \w+Sanitizer|runtime error: /);
  const problems = (await readFile(logFile, 'utf8')).split('\n').filter((line) => /\]\[(WARN|ERROR)\] /.test(line));
  assert.deepEqual(problems, [], 'the run logged warnings or errors');
  console.log('webdriver dialogs test passed');
} catch (error) {
  process.exitCode = 1;
  console.error(`webdriver dialogs test failed while ${step}: ${error.message}`);
  const log = await readFile(logFile, 'utf8').catch((failure) => `(${failure.message})`);
  console.error(`--- ${logFile}\n${lastLines(log, 40)}`);
  console.error(`--- WebKitWebDriver and Tolvane output\n${lastLines(driver?.output() ?? '', 60)}`);
} finally {
  await session?.close().catch(() => {});
  await driver?.stop().catch((failure) => console.error(failure.message));
  await rm(home, { recursive: true, force: true });
}
