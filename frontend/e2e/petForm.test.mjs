// The pet form against the real back end, each answer read back from the shop
// database file: a weight kept in grams shown as typed and saved untouched
// without a gram's change, a typical service switched off shown as the stored
// choice, and an expiration left without its vaccine refused on its field.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { addHouseholds, addService, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

describe('the pet form against the native test host', { timeout: 300_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let bath;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    await addService(host, { name: 'Anal gland', category: 'Add-on', minutes: 10, cents: 1500 });
    bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
    const { Honey } = await addHouseholds(host, [['Jasper', 'Quinlan', 'Honey']]);
    // 8440 g reads back as 18.607… lb.
    await callRepository(host, 'updatePet', [
      Honey.id,
      { weightLbs: 8440 / 453.59237, typicalServiceId: bath.id, vaccineInformation: 'Rabies', vaccineExpiration: '2026-01-31' },
    ]);
    await callRepository(host, 'deactivateService', [bath.id]);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
    await page.goto(`${host.url}#/pets`);
    await page.getByRole('region', { name: 'Pet records' }).getByRole('heading', { level: 2, name: 'Honey' }).waitFor();
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const stored = async () =>
    (
      await storedRows(
        host,
        'SELECT p.weight_grams AS grams, s.public_id AS service, v.vaccine_name AS vaccine, v.expiration_date AS expires ' +
          'FROM pets p LEFT JOIN services s ON s.id = p.typical_service_id LEFT JOIN pet_vaccinations v ON v.pet_id = p.id',
      )
    )[0];

  async function openForm() {
    await page.getByRole('region', { name: 'Pet records' }).getByRole('button', { name: 'Edit' }).click();
    const drawer = page.getByRole('dialog', { name: 'Edit Honey' });
    // The form's lists have arrived once the active service is offered.
    await drawer.getByLabel('Typical service').locator('option', { hasText: 'Anal gland' }).waitFor({ state: 'attached' });
    return drawer;
  }

  it('shows the weight and the switched-off service as stored, and a save without a change keeps both', async () => {
    assert.deepEqual(await stored(), { grams: 8440, service: bath.id, vaccine: 'Rabies', expires: '2026-01-31' });
    await page.getByLabel('Pet profile summary').getByText('18.61 lb').waitFor();
    const drawer = await openForm();
    assert.equal(await drawer.getByLabel('Weight (lb)').inputValue(), '18.61');
    const service = drawer.getByLabel('Typical service');
    await service.locator('option:checked', { hasText: 'Bath & Brush (inactive)' }).waitFor({ state: 'attached' });
    assert.equal(await service.inputValue(), bath.id);
    await drawer.getByRole('button', { name: 'Save pet' }).click();
    await drawer.waitFor({ state: 'detached' });
    assert.deepEqual(await stored(), { grams: 8440, service: bath.id, vaccine: 'Rabies', expires: '2026-01-31' });
  });

  it('refuses an expiration left without its vaccine on the field and keeps the stored vaccination', async () => {
    const drawer = await openForm();
    await drawer.getByLabel('Vaccine information').fill('');
    await drawer.getByRole('button', { name: 'Save pet' }).click();
    const expiration = drawer.getByLabel('Vaccine expiration');
    await drawer.getByText('Enter the vaccine this expiration belongs to.').waitFor();
    assert.equal(await expiration.getAttribute('aria-invalid'), 'true');
    assert.equal(await expiration.inputValue(), '01/31/2026');
    assert.deepEqual(await stored(), { grams: 8440, service: bath.id, vaccine: 'Rabies', expires: '2026-01-31' });

    await expiration.fill('');
    await drawer.getByRole('button', { name: 'Save pet' }).click();
    await drawer.waitFor({ state: 'detached' });
    assert.deepEqual(await stored(), { grams: 8440, service: bath.id, vaccine: null, expires: null });
    assert.deepEqual(problems, []);
  });
});
