// A shop whose top bar's switch shows dark, while its appearance setting says
// light, starts again: every frame of the window on the screen, from the
// first one until the page has drawn its frame around the screens, is dark.
// The first start is driven with WebKitWebDriver; the second is a plain start,
// watched frame by frame (window_frames.py) from the moment its window shows.
// Needs a display (in_virtual_display.sh), WebKitWebDriver, xdotool and
// GTK's Python introspection.
//
//   node window_first_frame.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { waitFor } from './webdriver_client.mjs';
import { runWindowStory, shown } from './window_story.mjs';
import { shownWindow } from './x_keys.mjs';

const tolvane = process.argv[2];
const frames = fileURLToPath(new URL('./window_frames.py', import.meta.url));

// The page asks for the signed-in member once its frame is drawn.
const frameDrawn = /\[tolvane_lib::shell\]\[DEBUG\] invoke session_status$/gm;
const countIn = async (file, pattern) => ((await readFile(file, 'utf8')).match(pattern) ?? []).length;

// The window's mean colours the watcher has printed, each [red, green, blue].
const pixelsOf = (text) =>
  text
    .split('\n')
    .filter((line) => /^\d+ \d+ \d+$/.test(line))
    .map((line) => line.split(' ').map(Number));

await runWindowStory(
  'window first frame test',
  tolvane,
  async (session, { step }) => {
    step('a finished shop whose appearance setting is light');
    const saved = await session.executeAsync(
      `const [done] = arguments;
       window.__TOLVANE_BRIDGE__
         .invoke('tolvane_repository', { operation: 'updateShopSettings', args: [{ shopName: 'Suds', appearance: 'light', firstRunComplete: true }] })
         .then(() => done('saved'), (sentence) => done(sentence));`,
    );
    assert.equal(saved, 'saved');
    await session.refresh();

    step('switching the top bar to dark');
    await session.click(await shown(session, 'the appearance switch', '//button[@aria-label="Use dark appearance"]'));
    await waitFor('the dark appearance', async () =>
      (await session.execute('return document.documentElement.dataset.theme')) === 'dark' ? true : undefined,
    );
  },
  {
    afterwards: async ({ env, logFile, step }) => {
      step('starting the shop again, watching its window from the first frame');
      const drawnBefore = await countIn(logFile, frameDrawn);
      const program = spawn(tolvane, [], { env, stdio: 'ignore' });
      const ended = new Promise((resolve) => program.once('exit', resolve));
      try {
        const window = await shownWindow('Tolvane', 60_000);
        const watcher = spawn('/usr/bin/python3', [frames, window], { env, stdio: 'pipe' });
        let seen = '';
        watcher.stdout.on('data', (chunk) => (seen += chunk));
        try {
          await waitFor('the page to draw its frame', async () =>
            (await countIn(logFile, frameDrawn)) > drawnBefore ? true : undefined,
          60_000);
          // A few looks more, at what the page painted with its frame.
          const looked = pixelsOf(seen).length;
          await waitFor('a few more frames', async () => (pixelsOf(seen).length > looked + 20 ? true : undefined));
        } finally {
          watcher.kill();
        }
        const pixels = pixelsOf(seen);
        assert.ok(pixels.length > 0, 'no frame of the window was seen');
        // Dark (#111a1a) with its light text and controls stays far below this; light (#eef1ec) far above.
        const light = pixels.findIndex((pixel) => Math.max(...pixel) >= 128);
        assert.equal(light, -1, `look ${light + 1} of ${pixels.length} shows rgb(${pixels[light]?.join(', ')})`);
      } finally {
        program.kill('SIGTERM');
        await ended;
      }
    },
  },
);
