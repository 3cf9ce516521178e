// The pricing cards of Settings against the real back end: what the page sends
// is read back from the shop database through the bridge, and the repository's
// own limits and sentences meet the page's.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { addService, blankAddress, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

describe('the pricing cards against the native test host', { timeout: 180_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let fullGroom;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    fullGroom = await addService(host, { name: 'Full Groom', category: 'Grooming', minutes: 120, cents: 7200 });
    const client = await callRepository(host, 'createClient', [
      { firstName: 'Jasper', lastName: 'Quinlan', primaryPhone: '555-201-3344', address: blankAddress, preferredContactMethod: 'sms' },
    ]);
    await callRepository(host, 'createPet', [
      { clientId: client.id, name: 'Honey', species: 'dog', breed: 'Goldendoodle', mixedBreed: false, sex: 'female' },
    ]);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
    await page.goto(`${host.url}#/settings?panel=pricing`);
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const rules = () => page.getByRole('region', { name: 'Service pricing rules' });
  const storedRules = () => callRepository(host, 'listPricingRules', [null]);

  it('stores a rule typed as "$5" as 500 cents with only the chosen conditions, and refuses what does not read', async () => {
    await rules().getByText(/^No pricing rules yet\./).waitFor();
    await rules().getByRole('button', { name: 'Add rule' }).click();
    const editor = page.getByRole('dialog', { name: 'Add pricing rule' });
    await editor.getByLabel('Service').selectOption({ label: 'Full Groom · $72.00 · 120 min' });
    await editor.getByLabel('Breed (partial match)').fill(' Goldendoodle ');
    for (const [label, text, sentence] of [
      ['Price change ($)', 'abc', 'Enter the price change in dollars with no more than two decimal places, such as 5, -5 or 12.50.'],
      ['Price change ($)', '-1000.01', 'Price adjustment must be within $1,000 of the service price.'],
      ['Duration change (minutes)', '1440', 'Duration adjustment must be between -1,439 and 1,439 minutes.'],
    ]) {
      await editor.getByLabel(label).fill(text);
      await editor.getByRole('button', { name: 'Save rule' }).click();
      await editor.getByText(sentence).waitFor();
      await editor.getByLabel(label).fill('');
    }
    assert.deepEqual(await storedRules(), []);

    await editor.getByLabel('Price change ($)').fill('$5');
    await editor.getByRole('button', { name: 'Save rule' }).click();
    await rules().getByText('Pricing rule added.').waitFor();
    const [stored] = await storedRules();
    const { id, createdAt, updatedAt, ...values } = stored;
    assert.deepEqual(values, {
      serviceId: fullGroom.id,
      name: 'Pricing rule',
      breed: 'Goldendoodle',
      priceDeltaCents: 500,
      durationDeltaMinutes: 0,
      priority: 0,
      active: true,
    });
    await rules().getByRole('listitem', { name: 'Pricing rule' }).getByText('+$5.00').waitFor();
  });

  it('quotes the rule for a pet it fits', async () => {
    const priceCheck = page.getByRole('region', { name: 'Price check' });
    await priceCheck.getByLabel('Pet (optional)').selectOption({ label: 'Honey · Goldendoodle' });
    const quote = priceCheck.getByRole('status', { name: 'Quote' });
    // The repository compares breeds by whole words, folded to lower case.
    await quote.getByText('Rule: Pricing rule · matched breed goldendoodle').waitFor();
    await quote.getByText('$77.00').waitFor();
  });

  it('stores an edit and deletes the rule only once the removal is confirmed', async () => {
    const row = rules().getByRole('listitem', { name: 'Pricing rule' });
    await row.getByRole('button', { name: 'Edit' }).click();
    const editor = page.getByRole('dialog', { name: 'Edit pricing rule' });
    await editor.getByLabel('Rule name').fill('Doodle coat');
    await editor.getByLabel('Price change ($)').fill('-7.5');
    await editor.getByLabel('Priority (higher wins)').fill('+3');
    await editor.getByRole('button', { name: 'Save rule' }).click();
    await rules().getByText('Pricing rule updated.').waitFor();
    const [edited] = await storedRules();
    assert.deepEqual(
      [edited.name, edited.priceDeltaCents, edited.priority, edited.breed],
      ['Doodle coat', -750, 3, 'Goldendoodle'],
    );

    const doodle = rules().getByRole('listitem', { name: 'Doodle coat' });
    await doodle.getByRole('button', { name: 'Remove' }).click();
    const confirmation = page.getByRole('dialog', { name: 'Remove “Doodle coat”?' });
    await confirmation.getByRole('button', { name: 'Keep rule' }).click();
    assert.equal((await storedRules()).length, 1);

    await doodle.getByRole('button', { name: 'Remove' }).click();
    await confirmation.getByRole('button', { name: 'Remove rule' }).click();
    await rules().getByText('Pricing rule removed.').waitFor();
    assert.deepEqual(await storedRules(), []);
    assert.deepEqual(problems, []);
  });
});
