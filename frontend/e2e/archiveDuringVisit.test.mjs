// Archiving against the real back end while a visit is in the shop: Honey is
// checked in, so archiving her, or her owner, is refused with a sentence; she
// stays on the grooming board, is groomed and checked out, and is archived once
// the visit has ended. The shop database file is read back after each step.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage, resultsDir } from './browser.mjs';
import { addGroomers, addHouseholds, addService, openShop, threeHouseholds } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

describe('archiving a pet or client in the shop, against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let visit;
  let honey;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    const { Maya } = await addGroomers(host, [['Maya', 'Lopez']]);
    const bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
    ({ Honey: honey } = await addHouseholds(host, threeHouseholds.slice(0, 1)));
    // At the start of this quarter hour, so the visit is today's whatever the hour the test runs at.
    const startsAt = new Date(Math.floor(Date.now() / 900_000) * 900_000).toISOString();
    visit = await callRepository(host, 'bookAppointment', [
      { clientId: honey.clientId, petId: honey.id, groomerId: Maya.id, startsAt, source: 'scheduled', services: [{ serviceId: bath.id }] },
    ]);
    await callRepository(host, 'checkInAppointment', [visit.id, {}]);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  const honeyRows = () =>
    storedRows(
      host,
      `SELECT p.status AS pet, c.account_status AS client FROM pets p JOIN clients c ON c.id = p.client_id WHERE p.public_id = '${honey.id}'`,
    );

  /** Opens the record at `hash` and confirms its Archive drawer; answers the drawer. */
  async function archiveFrom(hash, recordName, drawerTitle, confirmLabel) {
    await page.goto(`${host.url}#${hash}`);
    const record = page.getByRole('region', { name: recordName });
    await record.getByRole('button', { name: 'Archive', exact: true }).click();
    const drawer = page.getByRole('dialog', { name: drawerTitle });
    await drawer.getByRole('button', { name: confirmLabel }).click();
    return drawer;
  }

  it('refuses to archive Honey or her owner while she is checked in, with a sentence', async () => {
    const petDrawer = await archiveFrom(`/pets/${honey.id}`, 'Pet records', 'Archive Honey?', 'Archive pet');
    await petDrawer.getByRole('alert').getByText('This pet has a visit under way. Archive the pet once that visit ends.').waitFor();
    await page.screenshot({ path: join(resultsDir, 'archive-refused-during-visit.png') });
    await petDrawer.getByRole('button', { name: 'Keep active' }).click();

    const clientDrawer = await archiveFrom(`/clients/${honey.clientId}`, 'Client records', 'Archive Jasper Quinlan?', 'Archive client');
    await clientDrawer.getByRole('alert').getByText('This client has a visit under way. Archive the client once that visit ends.').waitFor();
    await clientDrawer.getByRole('button', { name: 'Keep active' }).click();

    assert.deepEqual(await honeyRows(), [{ pet: 'active', client: 'active' }]);
    assert.deepEqual(problems, []);
  });

  it('keeps Honey on the grooming board and at checkout, then archives her once the visit has ended', async () => {
    await page.goto(`${host.url}#/grooming?appointment=${visit.id}`);
    await page.getByRole('heading', { name: 'Honey', level: 2 }).waitFor();
    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await actions.getByRole('button', { name: 'Start groom' }).click();
    await page.getByRole('status').getByText('Groom started for Honey.', { exact: true }).waitFor();
    await callRepository(host, 'completeGroom', [visit.id, {}]);
    await callRepository(host, 'markReadyForPickup', [visit.id]);

    await page.goto(`${host.url}#/checkout?appointment=${visit.id}`);
    await page.reload();
    const form = page.getByRole('form', { name: 'Checkout for Honey' });
    await form.getByRole('button', { name: /^Complete .* checkout$/ }).click();
    await page.getByRole('article', { name: 'Completed receipt' }).waitFor();

    const drawer = await archiveFrom(`/pets/${honey.id}`, 'Pet records', 'Archive Honey?', 'Archive pet');
    await drawer.waitFor({ state: 'detached' });
    assert.deepEqual(await honeyRows(), [{ pet: 'archived', client: 'active' }]);
    const [{ status }] = await storedRows(host, `SELECT status FROM appointments WHERE public_id = '${visit.id}'`);
    assert.equal(status, 'completed');
    assert.deepEqual(problems, []);
  });
});
