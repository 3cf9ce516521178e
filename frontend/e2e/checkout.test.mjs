// Checkout against the real back end: a visit brought to ready for pickup
// through the bridge is charged on the page with a discount, a credit, a tip
// and two payments, its receipt is printed and its next visit booked; then
// the shop database file is read to see what was stored. A series is cancelled
// from a visit just checked out, and a visit started days before its checkout
// is rebooked.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { addGroomers, addHouseholds, addService, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows } from './testHost.mjs';

/** 10:00 in Chicago `days` from today (before it when negative), as the page's clock sees it. */
function atTen(days) {
  const day = new Date(Date.now() + days * 24 * 60 * 60 * 1000).toLocaleDateString('en-CA', { timeZone: 'America/Chicago' });
  const offset = new Date(`${day}T12:00:00Z`).toLocaleString('en-US', { timeZone: 'America/Chicago', timeZoneName: 'shortOffset' });
  const hours = Number(/GMT([+-]\d+)/.exec(offset)[1]);
  return new Date(`${day}T10:00:00${hours < 0 ? '-' : '+'}${String(Math.abs(hours)).padStart(2, '0')}:00`).toISOString();
}

describe('checkout against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let visit;
  let honey;
  let Maya;
  let fullGroom;

  before(async () => {
    host = await startTestHost();
    await openShop(host, { taxRateBasisPoints: 825 });
    ({ Maya } = await addGroomers(host, [['Maya', 'Lopez']]));
    fullGroom = await addService(host, { name: 'Full Groom', category: 'Groom', minutes: 60, cents: 7500 });
    ({ Honey: honey } = await addHouseholds(host, [['Jasper', 'Quinlan', 'Honey']]));
    visit = await callRepository(host, 'bookAppointment', [
      {
        clientId: honey.clientId,
        petId: honey.id,
        groomerId: Maya.id,
        startsAt: atTen(1),
        source: 'scheduled',
        services: [{ serviceId: fullGroom.id }],
      },
    ]);
    // The desk and the groomer's half of the visit, through the bridge.
    await bringToPickup(visit);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
    await page.goto(`${host.url}#/checkout?appointment=${visit.id}`);
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  /** Checks the visit in, grooms it and marks it ready for pickup, through the bridge. */
  async function bringToPickup({ id }) {
    await callRepository(host, 'checkInAppointment', [id, {}]);
    await callRepository(host, 'startGroom', [id]);
    await callRepository(host, 'completeGroom', [id, { groomingNotes: 'Teddy bear face.' }]);
    await callRepository(host, 'markReadyForPickup', [id]);
  }

  /** Opens the checkout screen afresh on a visit made ready outside the page, and charges it as previewed. */
  async function checkOutOnPage(visitToCharge, petName) {
    await page.goto(`${host.url}#/checkout?appointment=${visitToCharge.id}`);
    await page.reload();
    const form = page.getByRole('form', { name: `Checkout for ${petName}` });
    await form.waitFor();
    await form.getByRole('button', { name: /^Complete .* checkout$/ }).click();
  }

  it('charges the visit as previewed, prints its stored receipt number and books the next visit', async () => {
    const form = page.getByRole('form', { name: 'Checkout for Honey' });
    await form.waitFor();
    const addCharge = async (kind, description, amount, direction) => {
      await form.getByLabel('Charge type').selectOption({ label: kind });
      if (direction) await form.getByLabel('Adjustment direction').selectOption({ label: direction });
      await form.getByLabel('Charge description').fill(description);
      await form.getByLabel('Charge amount').fill(amount);
      await form.getByRole('button', { name: 'Add', exact: true }).click();
    };
    await addCharge('Discount', 'Loyalty', '5.00');
    await addCharge('Adjustment', 'Late start credit', '10.00', 'Credit');
    await form.getByRole('button', { name: '15%' }).click();

    // 75.00 − 5.00 − 10.00 = 60.00 taxed at 8.25 % is 4.95; the tip is 15 % of the services, 11.25.
    const summary = page.getByRole('complementary', { name: 'Order total' });
    const value = (label) => summary.locator('dt', { hasText: label }).locator('xpath=following-sibling::dd').textContent();
    assert.equal(await value('Tax'), '$4.95');
    assert.equal(await value('Discounts / credits'), '−$15.00');
    const previewTotal = await value('Total');
    assert.equal(previewTotal, '$76.20');

    await form.getByRole('button', { name: 'Split payment' }).click();
    await form.getByLabel('Payment 1 amount').fill('40.00');
    await form.getByRole('button', { name: 'Remaining' }).nth(1).click();
    await form.getByLabel('Payment 2 reference').fill('Auth 0412');
    await form.getByRole('button', { name: `Complete ${previewTotal} checkout` }).click();

    const receipt = page.getByRole('article', { name: 'Completed receipt' });
    await receipt.waitFor();
    const printedNumber = (await receipt.getByText(/^Receipt /).textContent()).replace('Receipt ', '');
    assert.match(printedNumber, /^TV-\d{13}-\d{6}$/);
    assert.equal(await receipt.locator('dt', { hasText: 'Discounts / credits' }).locator('xpath=following-sibling::dd').textContent(), '−$15.00');
    await page.evaluate(() => {
      window.printCount = 0;
      window.print = () => (window.printCount += 1);
    });
    await page.getByRole('button', { name: 'Print receipt' }).click();
    assert.equal(await page.evaluate(() => window.printCount), 1);

    const panel = page.getByRole('region', { name: 'Book next appointment' });
    // The field shows the date month first; the check below reads the stored day as YYYY-MM-DD.
    const [month, day, year] = (await panel.getByLabel('Next appointment date').inputValue()).split('/');
    const nextDate = `${year}-${month}-${day}`;
    assert.equal(await panel.getByLabel('Next appointment time').inputValue(), '10:00 AM');
    await panel.getByRole('button', { name: 'Book next appointment' }).click();
    await page.getByRole('region', { name: 'Honey is rebooked' }).waitFor();

    const history = await storedRows(
      host,
      `SELECT h.previous_status AS previous, h.new_status AS next FROM appointment_status_history h
       JOIN appointments a ON a.id = h.appointment_id WHERE a.public_id = '${visit.id}' ORDER BY h.id`,
    );
    assert.deepEqual(history.map((row) => row.next), ['scheduled', 'checked_in', 'in_progress', 'ready_for_pickup', 'completed']);

    const [sale] = await storedRows(
      host,
      `SELECT t.receipt_number, t.tax_minor, t.tip_minor, t.total_minor,
              (SELECT line_total_minor FROM transaction_items i WHERE i.transaction_id = t.id AND i.adjustment_reason = 'tolvane:tax') AS tax_line
       FROM transactions t JOIN appointments a ON a.id = t.appointment_id WHERE a.public_id = '${visit.id}'`,
    );
    assert.deepEqual(sale, { receipt_number: printedNumber, tax_minor: 495, tip_minor: 1125, total_minor: 7620, tax_line: 495 });
    const payments = await storedRows(host, 'SELECT method, amount_minor, provider_reference FROM payments ORDER BY id');
    assert.deepEqual(payments, [
      { method: 'cash', amount_minor: 4000, provider_reference: '' },
      { method: 'credit_card', amount_minor: 3620, provider_reference: 'Auth 0412' },
    ]);

    const { items } = await callRepository(host, 'listAppointments', [{ petId: honey.id }]);
    const next = items.find((each) => each.id !== visit.id);
    assert.equal(next.status, 'scheduled');
    assert.equal(next.groomerId, visit.groomerId);
    assert.equal(new Date(next.startsAt).toLocaleDateString('en-CA', { timeZone: 'America/Chicago' }), nextDate);
    assert.deepEqual(next.services.map((line) => [line.serviceName, line.adjustedPriceCents]), [['Full Groom', 7500]]);
    assert.deepEqual(problems, []);
  });

  it('cancels a series from the visit just checked out, keeping the visit before it', async () => {
    const series = await callRepository(host, 'createRecurrence', [
      {
        templateAppointmentId: visit.id,
        firstStartsAt: new Date(Date.parse(visit.startsAt) + 7 * 86_400_000).toISOString(),
        intervalWeeks: 1,
        occurrenceCount: 3,
      },
    ]);
    const [first, second, third] = series.appointments;
    await bringToPickup(second);
    await checkOutOnPage(second, 'Honey');
    const seriesPanel = page.getByRole('region', { name: 'Existing recurring series' });
    await seriesPanel.getByRole('button', { name: 'Cancel this and future' }).click();
    await seriesPanel.getByRole('status').waitFor();

    const statuses = await storedRows(
      host,
      `SELECT public_id AS id, status FROM appointments WHERE public_id IN ('${first.id}', '${second.id}', '${third.id}') ORDER BY starts_at`,
    );
    assert.deepEqual(
      statuses.map((row) => row.status),
      ['scheduled', 'completed', 'cancelled'],
    );
    assert.deepEqual(problems, []);
  });

  // The snapshot the screen reads keeps only the last few days' closed visits.
  it('rebooks a visit checked out five days after it started', async () => {
    const { Pepper: pepper } = await addHouseholds(host, [['Rosa', 'Delgado', 'Pepper']]);
    const startedAt = atTen(-5);
    const late = await callRepository(host, 'bookAppointment', [
      { clientId: pepper.clientId, petId: pepper.id, groomerId: Maya.id, startsAt: startedAt, source: 'scheduled', services: [{ serviceId: fullGroom.id }] },
    ]);
    await bringToPickup(late);
    await checkOutOnPage(late, 'Pepper');

    const panel = page.getByRole('region', { name: 'Book next appointment' });
    const fourWeeksOn = atTen(23);
    assert.equal(await panel.getByLabel('Next appointment date').inputValue(), new Date(fourWeeksOn).toLocaleDateString('en-US', { timeZone: 'America/Chicago', year: 'numeric', month: '2-digit', day: '2-digit' }));
    await panel.getByRole('button', { name: 'Book next appointment' }).click();
    await page.getByRole('region', { name: 'Pepper is rebooked' }).waitFor();

    const { items } = await callRepository(host, 'listAppointments', [{ petId: pepper.id }]);
    assert.deepEqual(
      items.map((each) => [new Date(each.startsAt).toISOString(), each.status, each.groomerId]),
      [
        [startedAt, 'completed', Maya.id],
        [fourWeeksOn, 'scheduled', Maya.id],
      ],
    );
    assert.deepEqual(problems, []);
  });
});
