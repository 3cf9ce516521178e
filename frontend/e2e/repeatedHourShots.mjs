// Screenshots of the night the clock goes back (New York, 7 November 2027) in
// desktop mode, in Chromium through the test host: the day grid with a visit
// at the first and one at the second 1:45 AM beside the inspector's choice,
// and the blocked-time, time-away and check-in forms with 1:30 AM typed and
// the question showing; at the smallest window the app allows, a laptop and a
// full-HD screen, light and dark, for looking at by hand beside the real
// window's (tests/app/window_repeated_hour.mjs). Nothing here asserts.
//
//   TOLVANE_TEST_HOST=../build/default/src/testhost/tolvane-test-host node e2e/repeatedHourShots.mjs [folder]
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { launchChromium, openShopPage, windowSizes } from './browser.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

const timezoneId = 'America/New_York';
process.env.TZ = timezoneId;
const folder = process.argv[2] ?? '/tmp/shots-repeated-hour';

/** Types a moment into the date and time fields named "{label} date" and "{label} time". */
async function typeMoment(scope, label, date, time) {
  await scope.getByLabel(`${label} date`, { exact: true }).fill(date);
  await scope.getByLabel(`${label} time`, { exact: true }).fill(time);
  await scope.getByLabel(`${label} time`, { exact: true }).blur();
}

await mkdir(folder, { recursive: true });
const host = await startTestHost();
const browser = await launchChromium();
try {
  const call = (operation, ...args) => callRepository(host, operation, args);
  await call('updateShopSettings', { shopName: 'Mossgate Grooming Co.', firstRunComplete: true });
  const groomer = await call('createStaff', { firstName: 'Maren', lastName: 'Holt', role: 'groomer' });
  const service = await call('createService', {
    name: 'Bath',
    category: 'Grooming',
    description: '',
    defaultDurationMinutes: 60,
    defaultPriceCents: 4500,
    taxable: true,
  });
  const client = await call('createClient', {
    firstName: 'Dana',
    lastName: 'Quill',
    primaryPhone: '555-201-4821',
    address: { street: '', city: '', state: '', postalCode: '' },
    preferredContactMethod: 'sms',
  });
  const book = async (name, startsAt) => {
    const pet = await call('createPet', { clientId: client.id, name, species: 'dog', breed: 'Newfoundland', mixedBreed: false, sex: 'male' });
    return call('bookAppointment', {
      clientId: client.id,
      petId: pet.id,
      groomerId: groomer.id,
      startsAt,
      source: 'scheduled',
      services: [{ serviceId: service.id }],
      allowOverlap: true,
    });
  };
  await book('Bear', '2027-11-07T05:45:00.000Z');
  const second = await book('Otis', '2027-11-07T06:45:00.000Z');
  const today = new Date();
  today.setHours(16, 0, 0, 0);
  const arriving = await book('Honey', today.toISOString());

  const screens = [
    { name: 'day-grid', route: `/schedule?appointment=${second.id}`, open: async (page) => page.getByText('1 AM EST').waitFor() },
    {
      name: 'block-time',
      route: `/schedule?appointment=${second.id}`,
      open: async (page) => {
        await page.getByRole('button', { name: 'Add blocked time' }).click();
        await typeMoment(page.getByRole('dialog'), 'From', '11/07/2027', '1:30 AM');
      },
    },
    {
      name: 'time-away',
      route: '/staff',
      open: async (page) => {
        await page.getByRole('button', { name: /Hours & time away/ }).first().click();
        await page.getByRole('button', { name: 'Add time away' }).click();
        await typeMoment(page.getByRole('dialog'), 'From', '11/07/2027', '1:30 AM');
      },
    },
    {
      name: 'check-in',
      route: `/check-in?appointment=${arriving.id}`,
      open: async (page) => {
        await typeMoment(page, 'Expected pickup', '11/07/2027', '1:30 AM');
      },
    },
  ];
  for (const screen of screens) {
    for (const appearance of ['light', 'dark']) {
      // Desktop mode shows the shop's own appearance.
      await call('updateShopSettings', { appearance });
      const { page, context } = await openShopPage(browser, { timezoneId, colorScheme: appearance });
      await page.goto(`${host.url}#${screen.route}`);
      await screen.open(page);
      for (const size of windowSizes) {
        await page.setViewportSize(size);
        // Each form's question in view at each size; the day grid shows the inspector's.
        await page.getByRole('group', { name: /happens twice/ }).first().scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(folder, `repeated-${screen.name}-${size.width}-${appearance}.png`) });
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await host.stop();
}
