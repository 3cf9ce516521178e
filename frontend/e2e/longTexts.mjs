// The longest texts a shop is likely to type, written into the demo shop
// through its own screens: a 200-character shop name, and one of today's
// visits (Ziggy, Hugo Sandoval's Cavapoo, at noon) given a long client name,
// pet name, breed and service, so the dashboard, check-in, messages and
// reports all have to fit them.

/** 200 characters, the longest shop name the settings take. */
export const longShopName = 'Mossgate Riverside Family Grooming Salon and Spa '.repeat(5).slice(0, 200);

export const longTexts = {
  clientFirstName: 'Maximiliano Alessandro',
  clientLastName: 'Sandoval-Wetherington de la Fontaine',
  petName: 'Ziggy Stardust Montgomery Featherstone',
  breed: 'Cavalier King Charles Spaniel and Miniature Poodle Cross',
  serviceName: 'Full Groom with Hand Scissoring, Blueberry Facial and Teeth Polish',
};

export async function renameShop(page, url, name) {
  await page.goto(`${url}#/settings?panel=shop`);
  await page.getByRole('textbox', { name: 'Shop name' }).fill(name);
  await page.getByRole('button', { name: 'Save shop information' }).click();
  await page.getByText('Shop information saved.').waitFor();
}

/** Gives the demo pet `from` the name `to`, and the breed when one is given, through the Pets screen. */
export async function renamePet(page, url, from, to, breed) {
  await page.goto(`${url}#/pets`);
  await page.getByRole('searchbox', { name: 'Search pets' }).fill(from);
  await page.getByRole('region', { name: 'Pet search results' }).getByRole('button', { name: new RegExp(`^${from} `) }).click();
  await page.getByRole('region', { name: 'Pet records' }).getByRole('button', { name: 'Edit', exact: true }).click();
  const pet = page.getByRole('dialog', { name: `Edit ${from}` });
  await pet.getByLabel('Pet name').fill(to);
  if (breed !== undefined) await pet.getByRole('textbox', { name: 'Breed', exact: true }).fill(breed);
  await pet.getByRole('button', { name: 'Save pet' }).click();
  await pet.waitFor({ state: 'detached' });
}

/** Gives the shop its longest name and Ziggy's visit its long texts. */
export async function writeLongTexts(page, url) {
  await renameShop(page, url, longShopName);

  await page.goto(`${url}#/clients`);
  await page.getByRole('searchbox', { name: 'Search clients' }).fill('Sandoval');
  await page.getByRole('region', { name: 'Client search results' }).getByRole('button', { name: /^Hugo Sandoval/ }).click();
  await page.getByRole('region', { name: 'Client record', exact: true }).getByRole('button', { name: 'Edit', exact: true }).click();
  const client = page.getByRole('dialog', { name: 'Edit client' });
  await client.getByLabel('First name').fill(longTexts.clientFirstName);
  await client.getByLabel('Last name').fill(longTexts.clientLastName);
  await client.getByRole('button', { name: 'Save client' }).click();
  await client.waitFor({ state: 'detached' });

  await renamePet(page, url, 'Ziggy', longTexts.petName, longTexts.breed);

  await page.goto(`${url}#/services`);
  await page.getByRole('searchbox', { name: 'Search services' }).fill('Full Groom');
  await page.getByRole('region', { name: 'Service catalog' }).getByRole('button', { name: /^Full Groom/ }).first().click();
  await page.getByRole('button', { name: 'Edit service' }).click();
  const service = page.getByRole('dialog', { name: 'Edit Full Groom' });
  await service.getByLabel('Service name').fill(longTexts.serviceName);
  await service.getByRole('button', { name: 'Save service' }).click();
  await service.waitFor({ state: 'detached' });
}
