// One story in the real window: a home folder of its own, WebKitWebDriver and
// a session on `tolvane --automation`. The story drives the session; ending
// it closes the window through the exit path, and the run must leave no
// sanitizer report and no warning in the log. A failure names the step it
// happened in, with what the window showed and the last lines of the log.
//
//   await runWindowStory('webdriver smoke test', tolvane, async (session, { step }) => {
//     step('the first screen of a fresh shop');
//     await shown(session, 'the wizard', '//h1');
//   });

import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDriver, waitFor } from './webdriver_client.mjs';

/** The first element `xpath` selects, once there is one. */
export function shown(session, what, xpath) {
  return waitFor(what, async () => (await session.findAll(xpath))[0]);
}

/** The repository's answer to `operation` through the page's bridge; a refusal is thrown with its sentence. */
export async function callRepository(session, operation, args) {
  const answer = await session.executeAsync(
    `const [operation, args, done] = arguments;
     window.__TOLVANE_BRIDGE__.invoke('tolvane_repository', { operation, args })
       .then((value) => done({ value }), (sentence) => done({ failed: String(sentence) }));`,
    [operation, args],
  );
  assert.equal(answer.failed, undefined, `${operation}: ${answer.failed}`);
  return answer.value;
}

const lastLines = (text, count) => text.trimEnd().split('\n').slice(-count).join('\n');

/**
 * Runs `story(session, { env, dataDir, step })` against the `tolvane`
 * executable; `step(text)` names what the story does next. Once the window
 * has closed, `afterwards({ env, dataDir, logFile, step })` may start the
 * program again on the same folders. `prepareData(dataDir)`, when given,
 * runs before the window starts, to place a shop's files in its data folder.
 * Sets the exit code and prints "<name> passed" or why it failed. The driver,
 * and the window with it, is ended after `lifetimeSeconds` whatever the story
 * does.
 */
export async function runWindowStory(name, tolvane, story, { lifetimeSeconds = 590, prepareData, afterwards } = {}) {
  const home = await mkdtemp(join(tmpdir(), 'tolvane-window-'));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state') };
  const dataDir = join(env.XDG_DATA_HOME, 'com.tolvane.desktop');
  const logFile = join(env.XDG_STATE_HOME, 'com.tolvane.desktop', 'logs', 'Tolvane.log');
  let current;
  let driver;
  let session;
  try {
    if (prepareData) {
      current = 'placing the shop in the data folder';
      await prepareData(dataDir);
    }
    current = 'starting WebKitWebDriver';
    driver = await startDriver(env, lifetimeSeconds);
    current = 'opening a session on the window';
    session = await driver.openSession({ 'webkitgtk:browserOptions': { binary: tolvane, args: ['--automation'] } });
    const step = (text) => (current = text);
    await story(session, { env, dataDir, step });

    current = 'ending the session, which closes the window';
    await session.close();
    session = undefined;
    await driver.stop();
    await afterwards?.({ env, dataDir, logFile, step });

    current = 'checking what the run left behind';
    assert.doesNotMatch(driver.output(), /ERROR: \w+Sanitizer|runtime error: /);
    const problems = (await readFile(logFile, 'utf8')).split('\n').filter((line) => /\]\[(WARN|ERROR)\] /.test(line));
    assert.deepEqual(problems, [], 'the run logged warnings or errors');
    console.log(`${name} passed`);
  } catch (error) {
    process.exitCode = 1;
    console.error(`${name} failed while ${current}: ${error.message}`);
    if (session !== undefined) {
      const text = await session.execute('return document.body.innerText').catch((failure) => `(${failure.message})`);
      console.error(`--- the window shows:\n${text}`);
    }
    const log = await readFile(logFile, 'utf8').catch((failure) => `(${failure.message})`);
    console.error(`--- ${logFile}\n${lastLines(log, 40)}`);
    console.error(`--- WebKitWebDriver and Tolvane output\n${lastLines(driver?.output() ?? '', 40)}`);
  } finally {
    await session?.close().catch(() => {});
    await driver?.stop().catch((error) => console.error(error.message));
    await rm(home, { recursive: true, force: true });
  }
}
