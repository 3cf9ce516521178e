// A client set to "do not book" while their dog is in the shop, against the
// real back end: the visit stays on the grooming board and in the pickup
// queue, is groomed and checked out, and the stored rows show it ended.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { bookHoneyToday, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

describe('a visit whose client is put on do not book mid-visit, against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let visit;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    let honey;
    ({ honey, visit } = await bookHoneyToday(host));
    await callRepository(host, 'checkInAppointment', [visit.id, {}]);
    // The desk learns at the counter that the owner is not to be booked again.
    const owner = await callRepository(host, 'updateClient', [honey.clientId, { accountStatus: 'do_not_book' }]);
    assert.equal(owner.accountStatus, 'do_not_book');

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const notice = (text) => page.getByRole('status').getByText(text, { exact: true }).waitFor();

  it('grooms Honey on the board and puts her in the pickup queue', async () => {
    await page.goto(`${host.url}#/grooming?appointment=${visit.id}`);
    await page.getByRole('region', { name: 'Waiting' }).getByRole('button', { name: /^Honey/ }).waitFor();
    await page.getByRole('heading', { name: 'Honey', level: 2 }).waitFor();
    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await actions.getByRole('button', { name: 'Start groom' }).click();
    await notice('Groom started for Honey.');
    await actions.getByRole('button', { name: 'Complete groom' }).click();
    await notice('Groom completed for Honey. Review, then mark ready for pickup.');
    await actions.getByRole('button', { name: 'Ready for pickup' }).click();
    await page.getByRole('dialog', { name: 'Ready for pickup' }).getByRole('button', { name: 'Mark ready without text' }).click();
    await page.getByRole('region', { name: 'Pickup' }).getByRole('button', { name: /^Honey/ }).waitFor();
    assert.deepEqual(problems, []);
  });

  it('checks Honey out and the visit ends with its sale stored', async () => {
    await page.goto(`${host.url}#/checkout?appointment=${visit.id}`);
    const form = page.getByRole('form', { name: 'Checkout for Honey' });
    await form.waitFor();
    await form.getByRole('button', { name: /^Complete .* checkout$/ }).click();
    await page.getByRole('article', { name: 'Completed receipt' }).waitFor();

    const rows = await storedRows(
      host,
      `SELECT a.status AS visit, c.account_status AS client, t.status AS sale FROM appointments a
         JOIN clients c ON c.id = a.client_id JOIN transactions t ON t.appointment_id = a.id
        WHERE a.public_id = '${visit.id}'`,
    );
    assert.deepEqual(rows, [{ visit: 'completed', client: 'on_hold', sale: 'completed' }]);
    assert.deepEqual(problems, []);
  });
});
