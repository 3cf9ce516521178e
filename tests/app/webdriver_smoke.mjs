// A shop starts Tolvane for the first time, and a WebDriver session drives
// the real window: WebKitGTK, the page scheme, the bridge, the router and a
// fresh SQLite file. The repository's answer puts the page on the first-run
// screen; shop settings saved through the bridge show in the application
// shell after a reload, on the dashboard; the sidebar leads to another screen,
// whose check box stays dark once the top bar switches to dark, and to the
// Settings screen, whose code the page fetches over the page scheme the first
// time it is shown; ending the
// session closes the window through the exit path, and the run logs no
// warning. Needs a display (in_virtual_display.sh) and WebKitWebDriver
// (Debian package webkit2gtk-driver).
//
//   node webdriver_smoke.mjs <path of the tolvane executable>

import assert from 'node:assert/strict';
import { readPng } from './png_pixels.mjs';
import { waitFor } from './webdriver_client.mjs';
import { runWindowStory, shown } from './window_story.mjs';

const shopName = 'Bubbles & Bows';

// Saves the shop settings the way the page does, through the bridge's
// tolvane_repository command, and answers the saved record or the sentence.
const saveShopSettings = `
  const [shopName, done] = arguments;
  window.__TOLVANE_BRIDGE__
    .invoke('tolvane_repository', { operation: 'updateShopSettings', args: [{ shopName, firstRunComplete: true }] })
    .then(done, (sentence) => done({ failed: sentence }));`;

async function expectHeading(session, text) {
  const heading = await shown(session, `the heading "${text}"`, `//h1[normalize-space()="${text}"]`);
  assert.deepEqual(await session.accessible(heading), { role: 'heading', name: text });
}

await runWindowStory('webdriver smoke test', process.argv[2], async (session, { step }) => {
  assert.equal(session.capabilities.browserName, 'Tolvane');
  assert.match(await session.url(), /^tolvane:\/\/localhost\//);

  step('the first screen of a fresh shop');
  await expectHeading(session, 'Set up your shop');

  step('saving the shop settings through the bridge');
  const saved = await session.executeAsync(saveShopSettings, [shopName]);
  assert.deepEqual([saved.shopName, saved.firstRunComplete], [shopName, true], JSON.stringify(saved));

  step('the application shell after a reload');
  await session.refresh();
  const hour = new Date().getHours();
  const greeting = hour >= 5 && hour < 12 ? 'Good morning' : hour >= 12 && hour < 17 ? 'Good afternoon' : 'Good evening';
  await expectHeading(session, `${greeting}, team`);
  // The header outside the sidebar is the top bar. WebKitWebDriver's element
  // text leaves out the shop name, which sits in a box clipped with overflow:
  // hidden (to cut a long name short), so the name is found by its text in the
  // document and must take room on the screen.
  const shopNameInTopBar = `//header[not(ancestor::aside)]//*[normalize-space()="${shopName}"]`;
  const { width, height } = await session.rect(await shown(session, 'the shop name in the top bar', shopNameInTopBar));
  assert.ok(width > 0 && height > 0, `the shop name takes no room: ${width} × ${height}`);

  step('moving to the clients screen through the sidebar');
  const [clientsLink] = await session.findAll('//aside[@aria-label="Primary"]//a[normalize-space()="Clients"]');
  assert.ok(clientsLink, 'the sidebar has no link "Clients"');
  await session.click(clientsLink);
  await expectHeading(session, 'Clients');
  assert.match(await session.url(), /#\/clients$/);

  step('switching to the dark appearance, where a check box stays dark');
  await session.click(await shown(session, 'the appearance switch', '//button[@aria-label="Use dark appearance"]'));
  await waitFor('the dark appearance', async () =>
    (await session.execute('return document.documentElement.dataset.theme')) === 'dark' ? true : undefined,
  );
  // WebKitGTK fills a check box it draws itself white, whatever the theme.
  const archived = await shown(session, 'the "Show archived" box', '//label[normalize-space()="Show archived"]//input');
  // The window paints the new theme a frame or more after the document takes
  // it, later still on a busy machine, so the box is looked at until it is
  // dark and the test fails only if it never becomes so.
  let middle;
  const boxIsDark = async () => {
    const place = await session.rect(archived);
    const shot = readPng(Buffer.from(await session.screenshot(), 'base64'));
    middle = shot.pixel(Math.round(place.x + place.width / 2), Math.round(place.y + place.height / 2));
    return Math.max(...middle) < 96 ? true : undefined;
  };
  await waitFor('the unticked box drawn dark', boxIsDark, 10_000).catch(() =>
    assert.fail(`the unticked box is filled rgb(${middle.join(', ')}) on the dark theme`),
  );

  step('opening the Settings screen, fetched on demand');
  const [settingsLink] = await session.findAll('//aside[@aria-label="Primary"]//a[normalize-space()="Settings"]');
  assert.ok(settingsLink, 'the sidebar has no link "Settings"');
  await session.click(settingsLink);
  await expectHeading(session, 'Settings');
  await shown(session, 'the settings sections', '//nav[@aria-label="Settings sections"]//button[normalize-space()="Backups"]');
  // The loader of on-demand screens adds the screen's own style sheet to the
  // document when it fetches the screen, so its link shows the fetch happened.
  const settingsSheets = await session.execute(
    "return [...document.querySelectorAll('link[rel=stylesheet]')].map((link) => link.getAttribute('href'))",
  );
  const screenSheet = /^tolvane:\/\/localhost\/assets\/SettingsRoute-[0-9a-f]{8}\.css$/;
  assert.equal(
    settingsSheets.filter((href) => screenSheet.test(href)).length,
    1,
    `the Settings screen did not arrive as a chunk of its own: ${settingsSheets.join(', ')}`,
  );
});
