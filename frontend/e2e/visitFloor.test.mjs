// The first half of a visit against the real back end: booked through the
// bridge, checked in on the page with a warning acknowledged and a before
// photo from the native chooser, kept out of the archive while in the shop,
// groomed on the board, and the owner texted at two numbers through the test
// provider. The shop database file is read back at the end to show what was stored.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { pictureFolder } from './pictures.mjs';
import { bookHoneyToday, openShop } from './shopRecords.mjs';
import { callRepository, queueDialogAnswers, startTestHost, storedRows } from './testHost.mjs';

describe('check-in, grooming and the pickup text against the native test host', { timeout: 240_000 }, () => {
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
    await callRepository(host, 'addPetWarning', [honey.id, { type: 'allergy', label: 'Allergy', details: 'Fragrance-free shampoo only.', severity: 'critical' }]);
    await callRepository(host, 'saveClientPhone', [
      { clientId: honey.clientId, label: 'Work', number: '555-330-7788', smsEnabled: true, pickupNotifications: true },
    ]);
    pictures = await pictureFolder(['honey-before.png']);

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
    await pictures?.remove();
  });

  const notice = (text) => page.getByRole('status').getByText(text, { exact: true }).waitFor();

  it('checks Honey in with her warning acknowledged, a before photo and the owner’s requests', async () => {
    await page.goto(`${host.url}#/check-in?appointment=${visit.id}`);
    const submit = page.getByRole('button', { name: 'Check in Honey' });
    await submit.waitFor();
    // On the desktop the photos are stored, so the browser's staging line is not shown.
    assert.equal(await page.getByText('Desktop attachment storage is not connected in this build.', { exact: false }).count(), 0);
    assert.equal(await submit.isDisabled(), true);
    await page.getByRole('checkbox', { name: 'I reviewed these warnings with the owner and the team.' }).check();

    await queueDialogAnswers(host, [[pictures.path('honey-before.png')]]);
    await page.getByRole('button', { name: 'Add before photos' }).click();
    await page.getByRole('list', { name: 'Staged before-photo references' }).getByText('image/png · 68 B · Stored in Tolvane').waitFor();

    await page.getByLabel('Requested changes').fill('Shorter on the ears');
    await page.getByLabel('Matting').selectOption('light');
    await page.getByLabel('Skin observations').fill('Dry patch on the left hip');
    await submit.click();
    await notice('Honey is checked in and in the grooming queue.');
    await page.getByRole('button', { name: 'Checked in' }).waitFor();
  });

  /** Opens the record at `hash` and confirms its Archive drawer; answers the drawer. */
  async function archiveFrom(hash, recordName, drawerTitle, confirmLabel) {
    await page.goto(`${host.url}#${hash}`);
    await page.getByRole('region', { name: recordName }).getByRole('button', { name: 'Archive', exact: true }).click();
    const drawer = page.getByRole('dialog', { name: drawerTitle });
    await drawer.getByRole('button', { name: confirmLabel }).click();
    return drawer;
  }

  // Archived, she would leave the board and the pickup queue with her visit unfinished.
  it('refuses to archive Honey, or her owner, while she is in the shop, with a sentence', async () => {
    const petDrawer = await archiveFrom(`/pets/${honey.id}`, 'Pet records', 'Archive Honey?', 'Archive pet');
    await petDrawer.getByRole('alert').getByText('This pet has a visit under way. Archive the pet once that visit ends.').waitFor();
    await petDrawer.getByRole('button', { name: 'Keep active' }).click();
    const clientDrawer = await archiveFrom(`/clients/${honey.clientId}`, 'Client records', 'Archive Jasper Quinlan?', 'Archive client');
    await clientDrawer.getByRole('alert').getByText('This client has a visit under way. Archive the client once that visit ends.').waitFor();
    await clientDrawer.getByRole('button', { name: 'Keep active' }).click();

    const rows = await storedRows(
      host,
      `SELECT p.status AS pet, c.account_status AS client FROM pets p JOIN clients c ON c.id = p.client_id WHERE p.public_id = '${honey.id}'`,
    );
    assert.deepEqual(rows, [{ pet: 'active', client: 'active' }]);
    assert.deepEqual(problems, []);
  });

  it('grooms Honey on the board and texts her owner at two numbers', async () => {
    await page.goto(`${host.url}#/grooming?appointment=${visit.id}`);
    await page.getByRole('heading', { name: 'Honey', level: 2 }).waitFor();
    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await page.getByLabel('Grooming notes').fill('Calm on the table; quiet dryer.');
    await actions.getByRole('button', { name: 'Start groom' }).click();
    await notice('Groom started for Honey.');
    assert.equal(await page.getByLabel('Grooming notes').inputValue(), 'Calm on the table; quiet dryer.');
    await page.getByLabel('Haircut / style').fill('Teddy face, short body');
    await actions.getByRole('button', { name: 'Save visit' }).click();
    await notice('Grooming notes saved.');
    await actions.getByRole('button', { name: 'Complete groom' }).click();
    await notice('Groom completed for Honey. Review, then mark ready for pickup.');

    await actions.getByRole('button', { name: 'Ready for pickup' }).click();
    const drawer = page.getByRole('dialog', { name: 'Ready for pickup' });
    await drawer.getByText('Setup mode').waitFor();
    const recipients = drawer.getByRole('group', { name: 'Pickup text recipients' });
    for (const box of await recipients.getByRole('checkbox').all()) await box.check();
    await drawer.getByRole('button', { name: 'Send text to 2' }).click();
    await notice('Pickup text sent to 2 numbers for Honey.');
    await actions.getByText('Waiting for pickup').waitFor();
    assert.deepEqual(problems, []);
  });

  it('stored the status history, the check-in notes, the grooming record with its photo, and the messages', async () => {
    const key = `(SELECT id FROM appointments WHERE public_id = '${visit.id}')`;
    const history = await storedRows(host, `SELECT new_status FROM appointment_status_history WHERE appointment_id = ${key} ORDER BY id`);
    assert.deepEqual(history.map((row) => row.new_status).slice(-3), ['checked_in', 'in_progress', 'ready_for_pickup']);

    const [checkIn] = await storedRows(
      host,
      `SELECT requested_changes, matting_level, skin_observations, expected_pickup_at FROM appointment_check_ins WHERE appointment_id = ${key}`,
    );
    assert.deepEqual({ ...checkIn, expected_pickup_at: checkIn.expected_pickup_at > Date.now() }, {
      requested_changes: 'Shorter on the ears',
      matting_level: 'light',
      skin_observations: 'Dry patch on the left hip',
      expected_pickup_at: true,
    });

    const [record] = await storedRows(
      host,
      `SELECT haircut_style, grooming_notes, completed_at IS NOT NULL AS completed FROM grooming_records WHERE appointment_id = ${key}`,
    );
    assert.deepEqual(record, { haircut_style: 'Teddy face, short body', grooming_notes: 'Calm on the table; quiet dryer.', completed: 1 });
    const photos = await storedRows(
      host,
      `SELECT a.original_filename, a.relative_path, g.attachment_role FROM grooming_record_attachments g
         JOIN attachments a ON a.id = g.attachment_id
        WHERE g.grooming_record_id = (SELECT id FROM grooming_records WHERE appointment_id = ${key})`,
    );
    assert.deepEqual(photos.map(({ original_filename, attachment_role }) => [original_filename, attachment_role]), [['honey-before.png', 'before_photo']]);
    assert.ok(photos.every(({ relative_path }) => existsSync(join(host.dataDir, 'attachments', relative_path))), JSON.stringify(photos));

    const messages = await storedRows(
      host,
      `SELECT status, recipient, body FROM messages WHERE appointment_id = ${key} AND message_type = 'ready_for_pickup' ORDER BY id`,
    );
    const sentBody = 'Hi Jasper, Honey is finished and ready for pickup at Bubbles & Bows.';
    assert.deepEqual(messages.map(({ status, body }) => [status, body]), [
      ['draft', 'Honey is ready for pickup.'],
      ['sent', sentBody],
      ['sent', sentBody],
    ]);
    assert.equal(new Set(messages.slice(1).map((row) => row.recipient)).size, 2);
  });
});
