// The import wizard driven as a person drives it, and screenshots of its
// current step in both themes.
import { join } from 'node:path';
import { resultsDir } from './browser.mjs';
import { callCommand } from './testHost.mjs';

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

/** Hands a CSV file (its text, written as UTF-8, or its bytes) to the wizard's chooser as a person picking it would. */
/** How many backups the shop lists: an import stopped at validation must make none. */
export const backupCount = async (host) => (await callCommand(host, 'list_backups', { limit: 100 })).value.length;

export function chooseCsv(page, name, text) {
  const buffer = Buffer.isBuffer(text) ? text : Buffer.from(text);
  return page.getByLabel('Choose CSV file').setInputFiles({ name, mimeType: 'text/csv', buffer });
}

/** Takes a CSV file in a fresh wizard to its validation, with its automatic mapping. */
export async function validateThroughWizard(page, host, { type, name, text }) {
  // Through the dashboard, so every import starts in a fresh wizard.
  await page.goto(`${host.url}#/`);
  await page.goto(`${host.url}#/settings/imports`);
  await page.getByLabel('Record type').selectOption(type);
  await chooseCsv(page, name, text);
  await page.getByRole('button', { name: 'Map CSV columns' }).click();
  await page.getByRole('button', { name: 'Validate records' }).click();
}

/**
 * Takes a CSV file through every step of a fresh wizard and starts the import
 * of its `rows` rows; the caller waits for the outcome it expects.
 */
export async function importThroughWizard(page, host, { type, name, text, rows }) {
  await validateThroughWizard(page, host, { type, name, text });
  await page.getByRole('button', { name: 'Review import' }).click();
  await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
  await page.getByRole('button', { name: `Create backup & import ${rows} ${rows === 1 ? 'row' : 'rows'}` }).click();
}
