// The states of the demo shop's screens that show tinted chips, notices and
// stripes beyond what each screen shows when opened: the booking panel asking
// which 1:30 AM is meant, the day view's inspector and blocked time, the
// grooming workbench, the import wizard's column matches, its check of a file
// it refuses and of a clients file naming clients the shop holds, its results
// of one it imported, the backup cards with the keyboard on their first
// action, and the command palette's results. The contrast walk measures them
// and the screenshot tool takes them.
import { chooseCsv } from './importShots.mjs';

/** The booking panel on the night the clock goes back in the shop's time zone, asking which 1:30 AM. */
async function askWhichRepeatedHour(page) {
  await page.getByRole('button', { name: 'New appointment' }).click();
  const panel = page.getByRole('dialog', { name: 'New appointment' });
  await panel.getByRole('textbox', { name: 'Start date' }).fill('11/02/2025');
  await panel.getByRole('textbox', { name: 'Start time' }).fill('1:30 AM');
  await panel.getByRole('group', { name: /happens twice/ }).scrollIntoViewIfNeeded();
}

async function inspectArrivedVisit(page) {
  await page.getByRole('button', { name: '2:00 PM Honey, Jasper, Arrived' }).click();
  await page.getByRole('complementary', { name: 'Appointment for Honey' }).getByText('Use fragrance-free products only.').waitFor();
}

/** Each kind of striped block on today's day view, one in each groomer's free hour. */
async function blockThreeHours(page) {
  for (const [type, lane, from, until] of [
    ['Break', 1, '11:00 AM', '11:45 AM'],
    ['Blocked time', 2, '8:00 AM', '9:30 AM'],
    ['Temporary override', 3, '10:15 AM', '11:15 AM'],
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

/** The import wizard's column matches, by default a favourite toy left unmatched. */
async function mapPetsFile(page, text = 'Pet Name,Owner Phone,Breed,Favourite Toy\nPickle,541-555-1100,Poodle,rope\n') {
  await page.getByLabel('Record type').selectOption('pets');
  await chooseCsv(page, 'pets.csv', text);
  await page.getByRole('button', { name: 'Map CSV columns' }).click();
  await page.getByRole('region', { name: 'Match CSV columns to Tolvane' }).getByText(/\d+ mapped/).waitFor();
}

/** The import wizard's check of a pets file with a date that does not exist. */
async function validateBadPets(page) {
  await mapPetsFile(page, 'Pet Name,Owner Phone,Breed,Birthday\nPickle,541-555-1100,Poodle,Feb 30 2020\n');
  await page.getByRole('button', { name: 'Validate records' }).click();
  await page.getByRole('region', { name: 'Validate every source row' }).getByText('Import blocked', { exact: false }).waitFor();
}

/** The import wizard's check of a clients file naming two clients the demo shop holds, beside one it does not. */
async function validateHeldClients(page) {
  await page.getByLabel('Record type').selectOption('clients');
  const text = 'First Name,Last Name,Phone\nAmelia,Hartwell,541-555-1100\nNew,Person,541-555-3199\nBen,Okonkwo,541-555-1101\n';
  await chooseCsv(page, 'clients.csv', text);
  await page.getByRole('button', { name: 'Map CSV columns' }).click();
  await page.getByRole('button', { name: 'Validate records' }).click();
  await page.getByRole('region', { name: '2 rows name clients the shop already holds' }).scrollIntoViewIfNeeded();
}

/** The import wizard's results after the pets file was imported. */
async function importPets(page) {
  await mapPetsFile(page);
  await page.getByRole('button', { name: 'Validate records' }).click();
  await page.getByRole('button', { name: 'Review import' }).click();
  await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
  await page.getByRole('checkbox', { name: /I reviewed these unmapped columns/ }).check();
  await page.getByRole('button', { name: 'Create backup & import 1 row' }).click();
  await page.getByRole('table', { name: 'Source row import outcomes' }).waitFor();
}

async function searchFromPalette(page) {
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  await page.keyboard.press('Control+k');
  await page.getByRole('dialog').getByRole('combobox').fill('ho');
  await page.getByRole('option').first().waitFor();
}

/** Screens in the states that bring tinted chips, notices and stripes of their own, as `layoutScreens` lists them. */
export const tintedStates = [
  { name: 'booking repeated hour', route: '/schedule', ready: askWhichRepeatedHour },
  { name: 'schedule inspector', route: '/schedule', ready: inspectArrivedVisit },
  { name: 'schedule blocked time', route: '/schedule', ready: blockThreeHours },
  {
    name: 'grooming workbench',
    route: '/grooming?appointment=appointment-today-04',
    ready: (page) => page.getByRole('heading', { name: 'Luna', level: 2 }).waitFor(),
  },
  { name: 'import mapping', route: '/settings/imports', ready: (page) => mapPetsFile(page) },
  { name: 'import validation', route: '/settings/imports', ready: validateBadPets },
  { name: 'import held clients', route: '/settings/imports', ready: validateHeldClients },
  { name: 'import results', route: '/settings/imports', ready: importPets },
  { name: 'settings backups', route: '/settings?panel=backups', ready: focusBackupAction },
  { name: 'command palette', route: '/', ready: searchFromPalette },
];
