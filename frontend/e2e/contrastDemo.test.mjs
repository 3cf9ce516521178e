// Every text on every screen can be read, in both themes: each visible text's
// colour against what is painted behind it reaches WCAG AA (4.5:1, 3:1 for
// large text), and so does the keyboard's ring (3:1) where a screen leaves
// the focus on a control, on the demo shop at 1440×900 in Chromium. Besides
// every screen, the states that bring tinted chips and notices of their own:
// the booking panel asking which 1:30 AM is meant, the day view's inspector
// and blocked time, the grooming workbench, the import wizard's column
// matches, the backup cards and the command palette's results.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { measureContrast } from './contrastProbe.mjs';
import { demoShopSuite } from './demoShop.mjs';
import { chooseCsv } from './importShots.mjs';
import { layoutScreens } from './layoutScreens.mjs';

/** The booking panel on the night the clock goes back in the shop's time zone, asking which 1:30 AM. */
async function askWhichRepeatedHour(page) {
  await page.getByRole('button', { name: 'New appointment' }).click();
  const panel = page.getByRole('dialog', { name: 'New appointment' });
  await panel.getByRole('textbox', { name: 'Start date' }).fill('11/02/2025');
  await panel.getByRole('textbox', { name: 'Start time' }).fill('1:30 AM');
  await panel.getByRole('group', { name: /happens twice/ }).waitFor();
}

async function inspectArrivedVisit(page) {
  await page.getByRole('button', { name: '2:00 PM Honey, Jasper, Arrived' }).click();
  await page.getByRole('complementary', { name: 'Appointment for Honey' }).getByText('Use fragrance-free products only.').waitFor();
}

/** Each kind of striped block on today's day view, one per groomer's lane. */
async function blockThreeHours(page) {
  for (const [type, lane, from, until] of [
    ['Break', 1, '12:30 PM', '1:30 PM'],
    ['Blocked time', 2, '3:00 PM', '4:00 PM'],
    ['Temporary override', 3, '6:00 PM', '7:00 PM'],
  ]) {
    await page.getByRole('button', { name: 'Add blocked time' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add blocked time' });
    await dialog.getByLabel('Type').selectOption({ label: type });
    await dialog.getByLabel('Applies to').selectOption({ index: lane });
    await dialog.getByLabel('From date').fill('3/12/2025');
    await dialog.getByLabel('From time').fill(from);
    await dialog.getByLabel('Until date').fill('3/12/2025');
    await dialog.getByLabel('Until time').fill(until);
    await dialog.getByRole('button', { name: 'Block time' }).click();
    await dialog.waitFor({ state: 'detached' });
  }
  await page.locator('.schedule-block--override').waitFor();
}

/** The backup cards, with the keyboard's ring on their first action. */
async function focusBackupAction(page) {
  await page.getByRole('region', { name: 'Protect today’s shop data' }).waitFor();
  await page.getByRole('button', { name: 'Create Backup Now' }).focus();
}

/** The import wizard's column matches, a favourite toy left unmatched. */
async function mapPetsFile(page) {
  await page.getByLabel('Record type').selectOption('pets');
  await chooseCsv(page, 'pets.csv', 'Pet Name,Owner Phone,Breed,Favourite Toy\nBiscuit,541-555-1100,Poodle,rope\n');
  await page.getByRole('button', { name: 'Map CSV columns' }).click();
  await page.getByRole('region', { name: 'Match CSV columns to Tolvane' }).getByText('3 mapped').waitFor();
}

async function searchFromPalette(page) {
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  await page.keyboard.press('Control+k');
  await page.getByRole('dialog').getByRole('combobox').fill('ho');
  await page.getByRole('option').first().waitFor();
}

const screens = [
  ...layoutScreens,
  { name: 'booking repeated hour', route: '/schedule', ready: askWhichRepeatedHour },
  { name: 'schedule inspector', route: '/schedule', ready: inspectArrivedVisit },
  { name: 'schedule blocked time', route: '/schedule', ready: blockThreeHours },
  {
    name: 'grooming workbench',
    route: '/grooming?appointment=appointment-today-04',
    ready: (page) => page.getByRole('heading', { name: 'Luna', level: 2 }).waitFor(),
  },
  { name: 'import mapping', route: '/settings/imports', ready: mapPetsFile },
  { name: 'settings backups', route: '/settings?panel=backups', ready: focusBackupAction },
  { name: 'command palette', route: '/', ready: searchFromPalette },
];

describe('text contrast on every screen in demo mode', { timeout: 300_000 }, () => {
  const shop = demoShopSuite();

  for (const colorScheme of ['light', 'dark']) {
    it(`reads at 4.5:1 (large text 3:1) on every screen, ${colorScheme}`, async () => {
      const { page, problems, context } = await shop.open('/', { colorScheme });
      const faults = {};
      for (const screen of screens) {
        await page.goto(`${shop.url}#/`);
        await page.goto(`${shop.url}#${screen.route}`);
        await screen.ready(page);
        const found = await page.evaluate(measureContrast);
        if (found.length > 0) faults[screen.name] = found;
      }
      assert.deepEqual(faults, {});
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
