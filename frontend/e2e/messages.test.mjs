// The Messages screen against the real back end: the dashboard's follow-up
// lists tomorrow's visit to confirm, a text goes to both of the client's
// numbers through the test provider, an e-mail preview is kept as a draft, and
// only a real, well-formed template edit is stored — each read back from the
// shop database file itself.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage, resultsDir } from './browser.mjs';
import { pressByKeyboard, settledFocus } from './keyboardFocus.mjs';
import { addGroomers, addHouseholds, addService, openShop } from './shopRecords.mjs';
import { callRepository, startTestHost, storedRows, waitForStoredRows } from './testHost.mjs';

/** 10:00 in Chicago, the page's time zone, the given number of days from today. */
function atTen(days) {
  const chicagoToday = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Chicago' }).format(new Date());
  const [year, month, day] = chicagoToday.split('-').map(Number);
  // 16:00 UTC is 10:00 in Chicago in winter (UTC−6) and 11:00 in summer; either is tomorrow there.
  return new Date(Date.UTC(year, month - 1, day + days, 16)).toISOString();
}

describe('messages against the native test host', { timeout: 240_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let honey;

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    const { Maya } = await addGroomers(host, [['Maya', 'Lopez']]);
    const bath = await addService(host, { name: 'Bath & Brush', category: 'Bath', minutes: 60, cents: 4500 });
    let pepper;
    ({ Honey: honey, Pepper: pepper } = await addHouseholds(host, [
      ['Jasper', 'Quinlan', 'Honey'],
      ['Rosa', 'Delgado', 'Pepper'],
    ]));
    await callRepository(host, 'saveClientPhone', [{ clientId: honey.clientId, label: 'Work', number: '555-201-9988', smsEnabled: true }]);
    const book = (pet, days) =>
      callRepository(host, 'bookAppointment', [
        { clientId: pet.clientId, petId: pet.id, groomerId: Maya.id, startsAt: atTen(days), durationMinutes: 60, source: 'scheduled', services: [{ serviceId: bath.id }] },
      ]);
    await book(honey, 1);
    // The day after tomorrow: not one of tomorrow's confirmations.
    await book(pepper, 2);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser));
    await page.goto(`${host.url}#/messages?filter=confirmations`);
    await page.getByRole('heading', { name: 'Honey', level: 2 }).waitFor();
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('texts tomorrow’s visit to both numbers of the client, one stored message each', async () => {
    const candidates = page.getByRole('region', { name: 'Upcoming appointment recipients' });
    const listed = await candidates.getByRole('listitem').allTextContents();
    assert.equal(listed.length, 1);
    assert.match(listed[0], /Honey/);
    assert.equal(await page.getByRole('button', { name: 'Confirmation', pressed: true }).count(), 1);
    const recipients = page.getByRole('group', { name: 'Text recipients' });
    await recipients.getByText('Work', { exact: true }).click();
    assert.equal(await recipients.getByLabel(/^Work/).isChecked(), true);
    await pressByKeyboard(page, page.getByRole('button', { name: 'Send text to 2' }));
    await page.getByRole('status').getByText('Text sent to 2 numbers for Honey.', { exact: true }).waitFor();
    // Both numbers reached and unticked, the send button keeps the keyboard, and Enter there sends nothing more.
    assert.deepEqual(await settledFocus(page), { name: 'Send text', ring: 'whole' });
    await page.keyboard.press('Enter');
    assert.deepEqual(await settledFocus(page), { name: 'Send text', ring: 'whole' });
    assert.equal(await page.getByRole('button', { name: 'Confirmation', pressed: true }).count(), 1);
    const results = page.getByRole('list', { name: 'Delivery results' });
    assert.equal(await results.getByRole('listitem').count(), 2);

    const rows = await storedRows(
      host,
      "SELECT m.recipient, m.recipient_label, m.channel, m.message_type, m.status, m.body, a.public_id AS appointment FROM messages m " +
        'JOIN appointments a ON a.id = m.appointment_id ORDER BY m.id',
    );
    assert.equal(rows.length, 2);
    for (const row of rows) assert.deepEqual([row.channel, row.message_type, row.status], ['sms', 'appointment_confirmation', 'sent']);
    assert.ok(rows.some((row) => row.recipient_label === 'Work'));
    assert.deepEqual(new Set(rows.map((row) => row.recipient.replace(/\D/g, '').slice(-10))), new Set(['5552013344', '5552019988']));
    for (const row of rows) assert.match(row.body, /^Hi Jasper, Honey is confirmed for \w+day, \w+ \d+ at 10:00 AM with Maya\b.* — Bubbles & Bows$/);
    await page.getByRole('region', { name: 'Message delivery history' }).getByRole('listitem').nth(1).waitFor();
    assert.deepEqual(problems, []);
  });

  it('keeps an e-mail preview as a draft', async () => {
    await page.getByRole('group', { name: 'Message channel' }).getByRole('button', { name: /Email preview/ }).click();
    await page.getByLabel('Email recipient').fill('jasper@example.com');
    await page.getByRole('button', { name: 'Record email preview' }).click();
    await page.getByRole('status').getByText('Email preview recorded for Honey. Tolvane does not deliver email yet.', { exact: true }).waitFor();
    const [draft] = await storedRows(host, "SELECT channel, status, sent_at FROM messages WHERE recipient = 'jasper@example.com'");
    assert.deepEqual(draft, { channel: 'test', status: 'draft', sent_at: null });
    const card = page.getByRole('region', { name: 'Message delivery history' }).getByRole('listitem').filter({ hasText: 'jasper@example.com' });
    assert.match(await card.textContent(), /^Honey\s*Draft/);
    assert.deepEqual(problems, []);
  });

  it('stores a template only after a real edit that fills, and never one with an unknown field', async () => {
    await page.getByRole('button', { name: 'Reminder' }).click();
    await page.getByRole('button', { name: 'Confirmation' }).click();
    await page.waitForTimeout(1500);
    assert.deepEqual(await storedRows(host, 'SELECT message_type FROM message_templates'), []);

    const template = page.getByLabel('Message template');
    await template.fill('See you tomorrow, {client_first_name}! {not_a_field}');
    await page.getByRole('alert').getByText('Unknown message field: not_a_field', { exact: true }).waitFor();
    await page.waitForTimeout(1500);
    assert.deepEqual(await storedRows(host, 'SELECT message_type FROM message_templates'), []);

    await template.fill('See you tomorrow, {client_first_name}!');
    await page.getByRole('button', { name: '{pet_name}' }).click();
    // Typing that pauses before the field is inserted may store the shorter text first.
    const stored = await waitForStoredRows(host, 'SELECT message_type, channel, body_template, is_active FROM message_templates', (rows) =>
      rows.some((row) => row.body_template.endsWith('{pet_name}')),
    );
    assert.deepEqual(stored, [
      { message_type: 'appointment_confirmation', channel: 'sms', body_template: 'See you tomorrow, {client_first_name}! {pet_name}', is_active: 1 },
    ]);
    assert.equal(await page.getByLabel('Message text').inputValue(), 'See you tomorrow, Jasper! Honey');
    await page.screenshot({ path: join(resultsDir, 'messages-desktop.png') });
    assert.deepEqual(problems, []);
  });
});
