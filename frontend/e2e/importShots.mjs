// Screenshots of the import wizard's current step in both themes.
import { join } from 'node:path';
import { resultsDir } from './browser.mjs';

export async function shootBothThemes(page, name) {
  for (const theme of ['light', 'dark']) {
    await page.evaluate((value) => {
      document.documentElement.dataset.theme = value;
    }, theme);
    await page.screenshot({ path: join(resultsDir, `${name}-${theme}.png`), fullPage: true });
  }
  await page.evaluate(() => {
    document.documentElement.dataset.theme = 'light';
  });
}

/** Hands a CSV file to the wizard's chooser as a person picking it would. */
export function chooseCsv(page, name, text) {
  return page.getByLabel('Choose CSV file').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
}
