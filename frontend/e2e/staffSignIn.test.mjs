// Staff sign-in end to end: staff made and given a PIN through the native
// commands, sign-in switched on, then the real page signs a groomer in by PIN
// through the shell's dialog, lets the rules of their role decide, and sees
// the session end at sign-out.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchChromium, localTimeZone, openShopPage } from './browser.mjs';
import { openShop, requireSignIn } from './shopRecords.mjs';
import { callCommand, startTestHost } from './testHost.mjs';

const groomerPin = '2468';

describe('staff sign-in against the native test host', { timeout: 120_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let groomer;

  /** Invokes a native command from inside the page, as its screens do; answers the value or the refusal's sentence. */
  const invokeFromPage = (command, args = {}) =>
    page.evaluate(
      ([name, payload]) =>
        window.__TOLVANE_BRIDGE__.invoke(name, payload).then(
          (value) => ({ ok: true, value }),
          (sentence) => ({ ok: false, sentence }),
        ),
      [command, args],
    );

  const createClientFromPage = () =>
    invokeFromPage('tolvane_repository', {
      operation: 'createClient',
      args: [
        {
          firstName: 'Max',
          lastName: 'Walker',
          primaryPhone: '555-777-1212',
          address: { street: '', city: '', state: '', postalCode: '' },
          preferredContactMethod: 'sms',
        },
      ],
    });

  /** Opens the page afresh on the dashboard and waits until its title shows, its loads answered. */
  async function openShell() {
    await page.goto('about:blank');
    await page.goto(host.url);
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();
    await page.getByRole('heading', { level: 1 }).waitFor();
  }

  before(async () => {
    host = await startTestHost();
    await openShop(host);
    ({ groomer } = await requireSignIn(host, { groomerPin }));

    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { timezoneId: localTimeZone }));
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('signs the groomer in by PIN through the dialog and shows them in the shell', async () => {
    await openShell();
    await page.getByRole('button', { name: 'Sign in' }).click();
    const dialog = page.getByRole('dialog', { name: 'Staff sign-in' });

    // A PIN nobody has answers the native sentence, word for word.
    await dialog.getByLabel('Quick-login PIN').fill('1357');
    await dialog.getByRole('button', { name: 'Sign in' }).click();
    assert.equal(
      await dialog.getByRole('alert').textContent(),
      'That quick-login PIN does not match an active staff member. Try again or ask an owner to reset it.',
    );

    await dialog.getByLabel('Quick-login PIN').fill(groomerPin);
    await dialog.getByRole('button', { name: 'Sign in' }).click();
    await dialog.waitFor({ state: 'detached' });

    const profile = page.getByRole('button', { name: 'Signed in staff member' });
    assert.equal(await profile.textContent(), 'MLMia LopezGroomer');
    const session = await callCommand(host, 'session_status');
    assert.equal(session.value.staffId, groomer.id);
    assert.equal(session.value.role, 'groomer');

    // A reload asks the native side again and finds the same member.
    await openShell();
    assert.equal(await page.getByRole('button', { name: 'Signed in staff member' }).textContent(), 'MLMia LopezGroomer');
  });

  it('lets the role decide: a groomer may add a client but not manage staff', async () => {
    const refused = await invokeFromPage('tolvane_repository', {
      operation: 'setStaffPin',
      args: [groomer.id, '8642'],
    });
    assert.deepEqual(refused, { ok: false, sentence: 'Your role does not have the staff.manage permission.' });

    const created = await createClientFromPage();
    assert.equal(created.ok, true, created.sentence);
    assert.equal(created.value.lastName, 'Walker');
  });

  it('signs out: the session ends and changes need a sign-in again', async () => {
    assert.deepEqual(await invokeFromPage('logout'), { ok: true, value: null });
    assert.deepEqual(await invokeFromPage('session_status'), { ok: true, value: null });
    assert.deepEqual(await createClientFromPage(), { ok: false, sentence: 'Please sign in before making changes.' });

    await openShell();
    assert.equal(await page.getByRole('button', { name: 'Sign in' }).textContent(), 'Sign inRequired to make changes');
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
