// What the desk corrects at check-in reaches the rest of the visit against the
// real back end: a before photo stored and then taken off the desk's list stays
// out of the grooming record through the groomer's saves, and a primary number
// replaced at the desk stays on file but no longer gets the pickup text.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { pictureFolder } from './pictures.mjs';
import { bookHoneyToday, openShop } from './shopRecords.mjs';
import { queueDialogAnswers, startTestHost, storedRows } from './testHost.mjs';

const formerNumber = '555-201-3344'; // the household's primary number (shopRecords.mjs)
const newNumber = '555-201-9988';

describe('corrections made at check-in, against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let pictures;
  let visit;
  let honey;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    ({ honey, visit } = await bookHoneyToday(host));
    pictures = await pictureFolder(['kept.png', 'removed.png']);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
    await pictures?.remove();
  });

  const notice = (text) => page.getByRole('status').getByText(text, { exact: true }).waitFor();
  const visitKey = () => `(SELECT id FROM appointments WHERE public_id = '${visit.id}')`;
  const recordPhotos = () =>
    storedRows(
      host,
      `SELECT a.original_filename, g.attachment_role FROM grooming_record_attachments g
         JOIN attachments a ON a.id = g.attachment_id
        WHERE g.grooming_record_id = (SELECT id FROM grooming_records WHERE appointment_id = ${visitKey()})
        ORDER BY g.attachment_role, g.sort_order, g.attachment_id`,
    );

  it('checks Honey in with one of two before photos taken off and a new primary number', async () => {
    await page.goto(`${host.url}#/check-in?appointment=${visit.id}`);
    const submit = page.getByRole('button', { name: 'Check in Honey' });
    await submit.waitFor();
    await queueDialogAnswers(host, [[pictures.path('kept.png'), pictures.path('removed.png')]]);
    await page.getByRole('button', { name: 'Add before photos' }).click();
    const staged = page.getByRole('list', { name: 'Staged before-photo references' });
    await staged.getByText('removed.png', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Remove removed.png' }).click();
    await staged.getByText('removed.png', { exact: true }).waitFor({ state: 'detached' });
    assert.equal(await staged.getByText('kept.png', { exact: true }).count(), 1);

    await page.getByLabel('Primary phone').fill(newNumber);
    await submit.click();
    await notice('Honey is checked in and in the grooming queue.');
    await page.getByRole('button', { name: 'Checked in' }).waitFor();

    const phones = await storedRows(
      host,
      `SELECT phone, is_primary, pickup_notifications FROM client_phones
        WHERE client_id = (SELECT id FROM clients WHERE public_id = '${honey.clientId}') ORDER BY is_primary DESC, sort_order, id`,
    );
    assert.deepEqual(phones, [
      { phone: newNumber, is_primary: 1, pickup_notifications: 1 },
      { phone: formerNumber, is_primary: 0, pickup_notifications: 0 },
    ]);
  });

  it('keeps only the kept photo on the grooming record through a groomer’s save', async () => {
    await page.goto(`${host.url}#/grooming?appointment=${visit.id}`);
    await page.getByRole('heading', { name: 'Honey', level: 2 }).waitFor();
    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await actions.getByRole('button', { name: 'Start groom' }).click();
    await notice('Groom started for Honey.');
    await page.getByLabel('Grooming notes').fill('Calm on the table.');
    await actions.getByRole('button', { name: 'Save visit' }).click();
    await notice('Grooming notes saved.');
    assert.deepEqual(await recordPhotos(), [{ original_filename: 'kept.png', attachment_role: 'before_photo' }]);
    // The photo taken off stays stored.
    const [{ stored }] = await storedRows(host, `SELECT count(*) AS stored FROM attachments WHERE original_filename = 'removed.png'`);
    assert.equal(stored, 1);
  });

  it('offers the pickup text to the new number only, and sends it there', async () => {
    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await actions.getByRole('button', { name: 'Complete groom' }).click();
    await notice('Groom completed for Honey. Review, then mark ready for pickup.');
    await actions.getByRole('button', { name: 'Ready for pickup' }).click();
    const drawer = page.getByRole('dialog', { name: 'Ready for pickup' });
    const recipients = drawer.getByRole('group', { name: 'Pickup text recipients' });
    // The former number is still on file, listed but neither ticked nor flagged for pickup texts.
    await recipients.getByText(formerNumber, { exact: true }).waitFor();
    const rows = [];
    for (const row of await recipients.locator('label').all()) {
      rows.push({
        number: await row.locator('.text-recipient__number').textContent(),
        ticked: await row.getByRole('checkbox').isChecked(),
        pickup: (await row.getByText('Pickup', { exact: true }).count()) === 1,
      });
    }
    assert.deepEqual(rows, [
      { number: newNumber, ticked: true, pickup: true },
      { number: formerNumber, ticked: false, pickup: false },
    ]);

    await drawer.getByRole('button', { name: 'Send text', exact: true }).click();
    await notice('Pickup text sent for Honey.');
    const sent = await storedRows(
      host,
      `SELECT recipient FROM messages WHERE appointment_id = ${visitKey()} AND message_type = 'ready_for_pickup' AND status = 'sent'`,
    );
    assert.deepEqual(sent.map(({ recipient }) => recipient.replace(/\D/g, '').slice(-10)), ['5552019988']);
    assert.deepEqual(await recordPhotos(), [{ original_filename: 'kept.png', attachment_role: 'before_photo' }]);
    assert.deepEqual(problems, []);
  });
});
