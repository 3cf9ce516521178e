// The small shop the keyboard stories in the real window start from, written
// through the page's bridge: past its first run, one Bath service, the
// groomers named, and Dana Quill's Newfoundland Bear; then the page loaded
// again so it shows those records.

import { callRepository } from './window_story.mjs';
import { untilPage } from './page_focus.mjs';

export const add = (session, operation, record) => callRepository(session, operation, [record]);

/** Every day of the week open from `open` to `close`. */
export const openEveryDay = (open, close) =>
  Object.fromEntries([0, 1, 2, 3, 4, 5, 6].map((day) => [String(day), { open, close, closed: false }]));

/**
 * Writes the shop and answers `{ service, groomers, client, pet }`; `shop`
 * holds extra shop settings (business hours), `groomers` each groomer's first
 * and last name, and `typicalService` whether Bear's typical service is Bath.
 */
export async function seedHousehold(session, { shop = {}, groomers = [['Maren', 'Holt']], typicalService = true } = {}) {
  await add(session, 'updateShopSettings', { shopName: 'Suds', firstRunComplete: true, ...shop });
  const service = await add(session, 'createService', {
    name: 'Bath',
    category: 'Bath',
    description: '',
    defaultDurationMinutes: 60,
    defaultPriceCents: 4500,
    taxable: true,
  });
  const staff = [];
  for (const [firstName, lastName] of groomers) staff.push(await add(session, 'createStaff', { firstName, lastName, role: 'groomer' }));
  const client = await add(session, 'createClient', {
    firstName: 'Dana',
    lastName: 'Quill',
    primaryPhone: '555-201-4821',
    address: { street: '', city: '', state: '', postalCode: '' },
    preferredContactMethod: 'sms',
  });
  const pet = await add(session, 'createPet', {
    clientId: client.id,
    name: 'Bear',
    species: 'dog',
    breed: 'Newfoundland',
    mixedBreed: false,
    sex: 'male',
    ...(typicalService ? { typicalServiceId: service.id } : {}),
  });
  return { service, groomers: staff, client, pet };
}

/**
 * Loads the page again, so it learns of the records written behind it, and
 * waits until `condition` (a script returning true) holds on the new page;
 * the old page is marked so nothing waits on it.
 */
export async function reloadUntil(session, what, condition) {
  await session.execute('window.__beforeReload = true;');
  await session.refresh();
  await untilPage(session, what, `return (window.__beforeReload === undefined && (${condition})) || null`);
}

/** The dashboard of a shop with no more arrivals today, once the page has opened. */
export const emptyDashboard =
  "document.body.innerText.includes('No more arrivals are scheduled today.') && !document.body.innerText.includes('Opening Tolvane')";
