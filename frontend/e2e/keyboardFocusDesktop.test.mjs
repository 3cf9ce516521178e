// The keyboard after the actions that need the real back end, in Chromium
// through the test host: "Start Fresh" on the first-run screen, a restore
// whose file chooser is cancelled, and "Send text" in the pickup drawer
// through the shop's test provider. Each pressed by keyboard leaves the focus
// on a named control with its whole ring in sight, never on the page's body.
// After a check-in the keys stay with the visit checked in, never with
// another pet of that name that is next in the queue.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { focusRingShows, pressByKeyboard, settledFocus } from './keyboardFocus.mjs';
import { addGroomers, addHouseholds, addService, bookHoneyToday, openShop } from './shopRecords.mjs';
import { callRepository, queueDialogAnswers, startTestHost, storedRows } from './testHost.mjs';

describe('the keyboard after each action against the native test host', { timeout: 240_000 }, () => {
  let browser;
  const hosts = [];

  before(async () => {
    browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
    for (const host of hosts) await host.stop();
  });

  async function openOn(prepare) {
    const host = await startTestHost();
    hosts.push(host);
    const prepared = await prepare(host);
    const opened = await openShopPage(browser, { timezoneId: localTimeZone });
    return { host, ...prepared, ...opened };
  }

  it('"Start Fresh" opens the shop with the keyboard on the dashboard’s heading, and the side bar’s links show their whole rings', async () => {
    const { host, page, problems, context } = await openOn(async () => ({}));
    await page.goto(host.url);
    await page.getByLabel('Shop name').fill('Bubbles & Bows');
    await page.getByLabel('Default tax rate (%)').fill('8');
    const steps = ['Set business hours', 'Add initial staff', 'Choose initial services', 'Choose backup preferences', 'How would you like to start?'];
    for (const step of steps) {
      if (step === 'Choose initial services') {
        const owner = page.getByRole('group', { name: 'Staff member 1' });
        await owner.getByLabel('First name').fill('Ada');
        await owner.getByLabel('Last name').fill('Moss');
      }
      await page.getByRole('button', { name: 'Continue' }).click();
      await page.getByRole('heading', { level: 2, name: step }).waitFor();
    }
    await pressByKeyboard(page, page.getByRole('button', { name: 'Start Fresh' }));
    const opened = await settledFocus(page);
    assert.match(opened.name, /^Good (morning|afternoon|evening), Ada$/);
    assert.equal(opened.ring, 'whole');

    await page.getByRole('link', { name: 'Dashboard' }).focus();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Tab');
    assert.deepEqual(await page.evaluate(focusRingShows), { name: 'Dashboard', ring: 'whole' });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('a cancelled restore chooser gives the keyboard back to "Restore Backup"', async () => {
    const { host, page, problems, context } = await openOn((shop) => openShop(shop));
    await page.goto(`${host.url}#/settings?panel=backups`);
    await queueDialogAnswers(host, [null]);
    await pressByKeyboard(page, page.getByRole('button', { name: 'Restore Backup' }));
    assert.deepEqual(await settledFocus(page), { name: 'Restore Backup', ring: 'whole' });
    assert.equal(await page.getByRole('dialog').count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('after one of two Biscuits is checked in, "hello" and Enter stay with it: the other is neither opened nor checked in', async () => {
    const { host, page, problems, context, visits } = await openOn(async (shop) => {
      await openShop(shop);
      const { Maya } = await addGroomers(shop, [['Maya', 'Lopez']]);
      const bath = await addService(shop, { name: 'Bath & Brush', category: 'Bath', minutes: 30, cents: 4500 });
      // Two households with a dog named Biscuit, due today one after the other, and Pepper last.
      const households = [['Amir', 'Haddad', 'Biscuit'], ['Lena', 'Moss', 'Biscuit'], ['Rosa', 'Delgado', 'Pepper']];
      const booked = [];
      for (const [index, household] of households.entries()) {
        const pet = Object.values(await addHouseholds(shop, [household]))[0];
        const startsAt = new Date(new Date().setHours(9, 30 * index, 0, 0)).toISOString();
        const visit = await callRepository(shop, 'bookAppointment', [
          { clientId: pet.clientId, petId: pet.id, groomerId: Maya.id, startsAt, source: 'scheduled', services: [{ serviceId: bath.id }] },
        ]);
        booked.push(visit.id);
      }
      return { visits: booked };
    });
    await page.goto(`${host.url}#/check-in?appointment=${visits[0]}`);
    const amirsBiscuit = page.getByRole('form', { name: 'Check in Biscuit' }).filter({ hasText: 'Amir Haddad' });
    await amirsBiscuit.waitFor();
    await pressByKeyboard(page, page.getByRole('button', { name: 'Check in Biscuit' }));
    await page.getByRole('status').getByText('Biscuit is checked in and in the grooming queue.').waitFor();
    // The reload has taken Amir's Biscuit out of the queue: Lena's is the next arrival, shown but not handed the keys.
    await page.getByRole('complementary', { name: 'Expected arrivals' }).getByRole('button', { name: /Biscuit/ }).filter({ hasText: 'Lena Moss' }).waitFor();
    assert.deepEqual(await settledFocus(page), { name: 'Checked in', ring: 'whole' });

    await page.keyboard.type('hello', { delay: 90 });
    await page.keyboard.press('Enter');
    assert.deepEqual(await settledFocus(page), { name: 'Checked in', ring: 'whole' });
    await amirsBiscuit.waitFor();
    assert.equal(await page.getByRole('form').filter({ hasText: 'Lena Moss' }).count(), 0);
    const stored = await storedRows(host, 'SELECT public_id AS id, status FROM appointments ORDER BY starts_at');
    assert.deepEqual(stored, [
      { id: visits[0], status: 'checked_in' },
      { id: visits[1], status: 'scheduled' },
      { id: visits[2], status: 'scheduled' },
    ]);
    const checkIns = await storedRows(host, `SELECT count(*) AS rows FROM audit_log WHERE action = 'appointment.checked_in'`);
    assert.deepEqual(checkIns, [{ rows: 1 }]);
    const { stdout: dump } = await promisify(execFile)('sqlite3', ['-readonly', join(host.dataDir, 'tolvane.sqlite3'), '.dump']);
    assert.equal(/hello/i.test(dump), false);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('"Send text" in the pickup drawer leaves the keyboard on the visit’s controls, with the text stored as sent', async () => {
    const { host, page, problems, context, visit } = await openOn(async (shop) => {
      await openShop(shop);
      return bookHoneyToday(shop);
    });
    await page.goto(`${host.url}#/check-in?appointment=${visit.id}`);
    await page.getByRole('button', { name: 'Check in Honey' }).click();
    await page.getByRole('button', { name: 'Checked in' }).waitFor();
    await page.goto(`${host.url}#/grooming?appointment=${visit.id}`);
    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await actions.getByRole('button', { name: 'Start groom' }).click();
    await actions.getByRole('button', { name: 'Complete groom' }).click();
    await pressByKeyboard(page, actions.getByRole('button', { name: 'Ready for pickup' }));
    const drawer = page.getByRole('dialog', { name: 'Ready for pickup' });
    await drawer.getByText('Setup mode').waitFor();
    await pressByKeyboard(page, drawer.getByRole('button', { name: /^Send text/ }));
    await page.getByRole('status').getByText('Pickup text sent for Honey.').waitFor();
    assert.deepEqual(await settledFocus(page), { name: 'Text the owner', ring: 'whole' });
    const sent = await storedRows(host, `SELECT message_type FROM messages WHERE status = 'sent'`);
    assert.deepEqual(sent, [{ message_type: 'ready_for_pickup' }]);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
