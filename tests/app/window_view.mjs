// How the real window shows the page for a screenshot: the shop's
// appearance, and the window's size.

import { waitFor } from './webdriver_client.mjs';

// Saves the shop's appearance through the bridge, keeps it as the page's own
// last choice, which the page prefers on its next load, and shows it now the
// way the top bar's switch does.
const chooseAppearance = `
  const [appearance, done] = arguments;
  window.localStorage.setItem('tolvane.appearance', appearance);
  document.documentElement.dataset.theme = appearance;
  document.documentElement.style.colorScheme = appearance;
  window.__TOLVANE_BRIDGE__
    .invoke('tolvane_repository', { operation: 'updateShopSettings', args: [{ appearance }] })
    .then((saved) => done(saved.appearance), (sentence) => done({ failed: sentence }));`;

/** Shows the page in `appearance` ("light" or "dark") and keeps it as the shop's; answers the appearance saved. */
export const showAppearance = (session, appearance) => session.executeAsync(chooseAppearance, [appearance]);

/** Answers once the page has drawn two more frames, so a screenshot shows what it just laid out. */
export const twoFramesDrawn = (session) =>
  session.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');

/** Sizes the window so the page is `width` × `height`, and answers once the page has drawn at that size. */
export async function resizeWindow(session, { width, height }) {
  await session.resize(width, height);
  await waitFor(`a ${width} × ${height} page`, async () => {
    const [innerWidth, innerHeight] = await session.execute('return [innerWidth, innerHeight]');
    return innerWidth === width && innerHeight === height ? true : undefined;
  });
  await twoFramesDrawn(session);
}
