// Records a desktop test puts in the test host's shop through the bridge
// before the page opens: staff who sign in, groomers, households with one dog
// each.
import { callRepository } from './testHost.mjs';

export const blankAddress = { street: '', city: '', state: '', postalCode: '' };

/** Names the shop and marks its first run done, so the page opens on the dashboard. */
export function openShop(host, settings = {}) {
  return callRepository(host, 'updateShopSettings', [{ shopName: 'Bubbles & Bows', firstRunComplete: true, ...settings }]);
}

/**
 * Staff, then sign-in switched on: Olga Ortiz, Owner / Admin, with a password
 * (sign-in can be required only once an Owner / Admin could sign in) and
 * `ownerPin` when one is given, and Mia Lopez, groomer, with `groomerPin`.
 * Answers both staff records.
 */
export async function requireSignIn(host, { groomerPin, ownerPin }) {
  const owner = await callRepository(host, 'createStaff', [{ firstName: 'Olga', lastName: 'Ortiz', role: 'owner_admin' }]);
  await callRepository(host, 'setStaffPassword', [owner.id, 'olga-front-desk']);
  if (ownerPin !== undefined) await callRepository(host, 'setStaffPin', [owner.id, ownerPin]);
  const groomer = await callRepository(host, 'createStaff', [
    { firstName: 'Mia', lastName: 'Lopez', displayName: 'Mia Lopez', role: 'groomer' },
  ]);
  await callRepository(host, 'setStaffPin', [groomer.id, groomerPin]);
  await callRepository(host, 'updateShopSettings', [{ loginEnabled: true }]);
  return { owner, groomer };
}

/** Adds a taxable service to the menu. */
export function addService(host, { name, category, minutes, cents }) {
  return callRepository(host, 'createService', [
    { name, category, description: '', defaultDurationMinutes: minutes, defaultPriceCents: cents, taxable: true },
  ]);
}

/** The three households the scheduling tests share, as [first name, last name, pet]. */
export const threeHouseholds = [
  ['Jasper', 'Quinlan', 'Honey'],
  ['Rosa', 'Delgado', 'Pepper'],
  ['Amir', 'Haddad', 'Biscuit'],
];

/** Creates a groomer for each [first, last] pair; answers the staff records by first name. */
export async function addGroomers(host, names) {
  const groomers = {};
  for (const [firstName, lastName] of names) {
    groomers[firstName] = await callRepository(host, 'createStaff', [{ firstName, lastName, role: 'groomer' }]);
  }
  return groomers;
}

/** Creates a client with one dog for each [first, last, pet] row; answers the pet records by name. */
export async function addHouseholds(host, rows) {
  const pets = {};
  for (const [firstName, lastName, petName] of rows) {
    const client = await callRepository(host, 'createClient', [
      { firstName, lastName, primaryPhone: '555-201-3344', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    pets[petName] = await callRepository(host, 'createPet', [
      { clientId: client.id, name: petName, species: 'dog', breed: 'Poodle', mixedBreed: false, sex: 'female' },
    ]);
  }
  return pets;
}

/**
 * Maya Lopez's Bath & Brush for Jasper Quinlan's dog Honey, booked at the start
 * of this quarter hour so the visit is today's in the page's time zone whatever
 * the hour the test runs at; answers Honey's pet record and the visit.
 */
export async function bookHoneyToday(host) {
  const { Maya } = await addGroomers(host, [['Maya', 'Lopez']]);
  const bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
  const { Honey: honey } = await addHouseholds(host, threeHouseholds.slice(0, 1));
  const startsAt = new Date(Math.floor(Date.now() / 900_000) * 900_000).toISOString();
  const visit = await callRepository(host, 'bookAppointment', [
    { clientId: honey.clientId, petId: honey.id, groomerId: Maya.id, startsAt, source: 'scheduled', services: [{ serviceId: bath.id }] },
  ]);
  return { honey, visit };
}
