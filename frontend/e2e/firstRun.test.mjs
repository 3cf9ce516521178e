// A new shop set up through the real page against the real back end: the six
// steps with their refusals, each way to start, a launch that resumes what an
// interrupted one wrote, and what the shop database holds afterwards. Every
// launch gets a fresh data folder of its own.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { launchChromium, resultsDir, watchPageProblems } from './browser.mjs';
import { addService } from './shopRecords.mjs';
import { callRepository, startTestHost } from './testHost.mjs';

describe('first-run setup against the native test host', { timeout: 240_000 }, () => {
  let browser;
  const hosts = [];
  const problems = [];

  before(async () => {
    await mkdir(resultsDir, { recursive: true });
    browser = await launchChromium();
  });

  after(async () => {
    await browser?.close();
    for (const host of hosts) await host.stop();
  });

  /** A fresh shop and a page on it, showing the wizard's first step. */
  async function openWizard({ colorScheme = 'light', prepare } = {}) {
    const host = await startTestHost();
    hosts.push(host);
    if (prepare) await prepare(host);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, colorScheme });
    const page = await context.newPage();
    problems.push(watchPageProblems(page));
    await page.goto(host.url);
    await page.getByText('Step 1 of 6').waitFor();
    return { host, page };
  }

  const alert = (page) => page.getByRole('alert');
  const continueButton = (page) => page.getByRole('button', { name: 'Continue' });
  const staffCard = (page, number) => page.getByRole('group', { name: `Staff member ${number}` });
  const stepHeading = (page, name) => page.getByRole('heading', { level: 2, name });

  async function expectRefusal(page, sentence) {
    await continueButton(page).click();
    assert.equal(await alert(page).textContent(), sentence);
  }

  async function goOn(page, nextHeading) {
    await continueButton(page).click();
    await stepHeading(page, nextHeading).waitFor();
    assert.equal(await alert(page).count(), 0);
  }

  /** Fills what the steps require and leaves the page on the last step. */
  async function fillSetup(page, { taxRate = '8.25' } = {}) {
    await page.getByLabel('Shop name').fill('Bubbles & Bows');
    await page.getByLabel('Default tax rate (%)').fill(taxRate);
    await goOn(page, 'Set business hours');
    await goOn(page, 'Add initial staff');
    await staffCard(page, 1).getByLabel('First name').fill('Ada');
    await staffCard(page, 1).getByLabel('Last name').fill('Moss');
    await goOn(page, 'Choose initial services');
    await goOn(page, 'Choose backup preferences');
    await goOn(page, 'How would you like to start?');
  }

  /** Presses Tab until `locator` holds the focus; fails when it is not reached. */
  async function reachByTab(page, locator, presses = 80) {
    for (let count = 0; count < presses; count += 1) {
      if (await locator.evaluate((element) => element === document.activeElement)) return;
      await page.keyboard.press('Tab');
    }
    assert.fail(`Tab never reached ${locator}`);
  }

  async function reachAllByTab(page, locators) {
    for (const locator of locators) await reachByTab(page, locator);
  }

  async function allServices(host) {
    const page = await callRepository(host, 'listServices', [{ includeInactive: true, pageSize: 200 }]);
    return page.items;
  }

  it('opens a new shop on the wizard and refuses each step until it is complete', async () => {
    const host = await startTestHost();
    hosts.push(host);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, colorScheme: 'light' });
    const page = await context.newPage();
    problems.push(watchPageProblems(page));
    // Start-up shows its own panel until the shop settings answer, held back here.
    let releaseSettings;
    const settingsHeld = new Promise((resolve) => (releaseSettings = resolve));
    await page.route('**/__ipc/tolvane_repository', async (route) => {
      await settingsHeld;
      await route.continue();
    });
    await page.goto(host.url);
    await page.getByRole('status').filter({ hasText: 'Opening Tolvane…' }).waitFor();
    releaseSettings();
    await page.getByText('Step 1 of 6').waitFor();
    assert.equal(await page.getByRole('complementary', { name: 'Primary' }).count(), 0);
    assert.equal(await page.getByRole('heading', { level: 1, name: 'Set up your shop' }).count(), 1);
    assert.equal(await page.getByText('Writing to the local Tolvane database').count(), 1);
    assert.equal(await page.getByRole('button', { name: 'Back' }).isDisabled(), true);

    // Step 1: the shop name has the focus; the rest follows in order.
    const shopName = page.getByLabel('Shop name');
    assert.equal(await shopName.evaluate((element) => element === document.activeElement), true);
    await page.screenshot({ path: `${resultsDir}first-run-step1-light.png` });
    await reachAllByTab(
      page,
      ['Street address', 'City', 'State', 'ZIP code', 'Business phone', 'Business email', 'Default tax rate (%)']
        .map((label) => page.getByLabel(label))
        .concat(continueButton(page)),
    );
    await expectRefusal(page, 'Enter the shop name before continuing.');
    await shopName.fill('Bubbles & Bows');
    for (const [taxRate, sentence] of [
      ['8.255', 'Enter tax as a percentage with no more than two decimal places.'],
      ['1000', 'Enter tax as a percentage with no more than two decimal places.'],
      ['100.01', 'Tax rate must be between 0 and 100%.'],
    ]) {
      await page.getByLabel('Default tax rate (%)').fill(taxRate);
      await expectRefusal(page, sentence);
    }
    await page.getByLabel('Default tax rate (%)').fill('8.25');
    await goOn(page, 'Set business hours');
    assert.equal(await page.getByText('Step 2 of 6').count(), 1);

    // Step 2: an open day whose times are equal.
    const monday = page.getByRole('group', { name: 'Monday' });
    await reachAllByTab(page, [
      monday.getByRole('checkbox', { name: 'Open' }),
      page.getByLabel('Monday opens'),
      page.getByLabel('Monday closes'),
    ]);
    assert.equal(await page.getByLabel('Sunday opens').isDisabled(), true);
    await page.getByLabel('Monday closes').fill('0800');
    await expectRefusal(page, 'Monday closing time must be later than opening time.');
    await page.getByLabel('Monday closes').fill('5:30 pm');
    await goOn(page, 'Add initial staff');

    // Step 3: names first, then an Owner / Admin; the lane follows the role and cannot be changed.
    const owner = staffCard(page, 1);
    const lane = owner.getByRole('checkbox', { name: 'Show a groomer lane for this staff member' });
    assert.equal(await lane.isChecked(), true);
    assert.equal(await lane.getAttribute('aria-readonly'), 'true');
    await lane.click();
    assert.equal(await lane.isChecked(), true);
    await owner.getByLabel('Role').selectOption({ label: 'Receptionist' });
    assert.equal(await lane.isChecked(), false);
    await expectRefusal(page, 'Every staff member needs a first and last name.');
    await owner.getByLabel('First name').fill('Ada');
    await owner.getByLabel('Last name').fill('Moss');
    await expectRefusal(page, 'At least one staff member must be an Owner / Admin.');
    await owner.getByLabel('Role').selectOption({ label: 'Owner / Admin' });
    await page.getByRole('button', { name: 'Add staff' }).click();
    const added = staffCard(page, 2);
    assert.equal(await added.getByLabel('First name').evaluate((element) => element === document.activeElement), true);
    assert.equal(await added.getByRole('checkbox', { name: 'Show a groomer lane for this staff member' }).isChecked(), true);
    await stepHeading(page, 'Add initial staff').focus();
    await reachAllByTab(page, [
      page.getByRole('button', { name: 'Add staff' }),
      owner.getByLabel('First name'),
      owner.getByLabel('Last name'),
      owner.getByLabel('Display name'),
      owner.getByLabel('Role'),
      lane,
      added.getByRole('button', { name: 'Remove' }),
    ]);
    assert.equal(await owner.getByLabel('Display name').getAttribute('placeholder'), 'Defaults to full name');
    await added.getByRole('button', { name: 'Remove' }).click();
    assert.equal(await staffCard(page, 2).count(), 0);
    assert.equal(await owner.getByRole('button', { name: 'Remove' }).count(), 0);
    await goOn(page, 'Choose initial services');

    // Step 4: no service chosen.
    await reachAllByTab(page, [
      page.getByRole('button', { name: 'Add service' }),
      page.getByRole('checkbox', { name: 'Use service 1', exact: true }),
      page.getByLabel('Service 1 name'),
      page.getByLabel('Service 1 category'),
      page.getByLabel('Service 1 minutes'),
      page.getByLabel('Service 1 price'),
      page.getByRole('checkbox', { name: 'Service 1 taxable' }),
    ]);
    assert.equal(await page.getByText('6 services selected').count(), 1);
    for (let number = 1; number <= 6; number += 1) await page.getByRole('checkbox', { name: `Use service ${number}`, exact: true }).uncheck();
    assert.equal(await page.getByLabel('Service 1 name').isDisabled(), true);
    await expectRefusal(page, 'Select at least one initial service.');
    for (let number = 1; number <= 6; number += 1) await page.getByRole('checkbox', { name: `Use service ${number}`, exact: true }).check();
    // A name the repository counts as an earlier row's, told on its own row until that row is left out.
    await page.getByRole('button', { name: 'Add service' }).click();
    await page.getByLabel('Service 16 name').fill('  nail TRIM ');
    const repeated = 'nail TRIM: service 3 already has this name. Names that differ only in letter case count as the same.';
    await expectRefusal(page, repeated);
    assert.equal(await page.getByLabel('Service 16 name').getAttribute('aria-invalid'), 'true');
    assert.equal(await page.getByRole('table').getByText(repeated).count(), 1);
    await page.getByRole('checkbox', { name: 'Use service 16', exact: true }).uncheck();
    assert.equal(await page.getByRole('table').getByText(repeated).count(), 0);
    await goOn(page, 'Choose backup preferences');

    // Step 5: one generation is too few.
    const generations = page.getByLabel('Historical generations to keep');
    await reachAllByTab(page, [page.getByRole('radio', { name: 'Daily + on exit' }), generations]);
    await page.getByRole('radio', { name: 'Daily + on exit' }).focus();
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.getByRole('radio', { name: 'Disabled' }).isChecked(), true);
    await page.getByRole('radio', { name: 'Daily + on exit' }).check();
    await generations.fill('1');
    await expectRefusal(page, 'Backup generations must be a whole number from 2 to 365.');
    await generations.fill('14');
    await goOn(page, 'How would you like to start?');

    // Step 6: the launch cards, and no Continue.
    assert.equal(await page.getByText('Your shop, hours, 1 staff member, and 6 services are ready.').count(), 1);
    assert.equal(await continueButton(page).count(), 0);
    await reachAllByTab(page, [
      page.getByRole('button', { name: 'Start Fresh' }),
      page.getByRole('button', { name: 'Import Existing Data' }),
      page.getByRole('button', { name: 'Load Demo Shop' }),
      page.getByRole('button', { name: 'Back' }),
    ]);
    await page.screenshot({ path: `${resultsDir}first-run-step6-light.png` });

    // Nothing is written before a launch.
    assert.equal((await callRepository(host, 'getShopSettings')).firstRunComplete, false);
    assert.deepEqual(await callRepository(host, 'listStaff'), []);

    await page.getByRole('button', { name: 'Start Fresh' }).click();
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();

    const settings = await callRepository(host, 'getShopSettings');
    assert.equal(settings.shopName, 'Bubbles & Bows');
    assert.equal(settings.taxRateBasisPoints, 825);
    assert.equal(settings.firstRunComplete, true);
    assert.equal(settings.backupSchedule, 'daily_and_on_exit');
    assert.equal(settings.backupRetention, 14);
    // A closed day is stored without times.
    assert.deepEqual(settings.businessHours, {
      0: { open: '', close: '', closed: true },
      1: { open: '08:00', close: '17:30', closed: false },
      2: { open: '08:00', close: '17:30', closed: false },
      3: { open: '08:00', close: '17:30', closed: false },
      4: { open: '08:00', close: '17:30', closed: false },
      5: { open: '08:00', close: '17:30', closed: false },
      6: { open: '08:00', close: '15:00', closed: false },
    });
    const staff = await callRepository(host, 'listStaff');
    assert.deepEqual(
      staff.map(({ firstName, lastName, displayName, role, canTakeAppointments }) => ({
        firstName,
        lastName,
        displayName,
        role,
        canTakeAppointments,
      })),
      [{ firstName: 'Ada', lastName: 'Moss', displayName: 'Ada Moss', role: 'owner_admin', canTakeAppointments: true }],
    );
    const services = await allServices(host);
    assert.deepEqual(services.map((service) => service.name).sort(), [
      'Bath & Brush',
      'Face Trim',
      'Full Groom',
      'Nail Grinding',
      'Nail Trim',
      'Sanitary Trim',
    ]);
    const fullGroom = services.find((service) => service.name === 'Full Groom');
    assert.deepEqual(
      [fullGroom.category, fullGroom.defaultDurationMinutes, fullGroom.defaultPriceCents, fullGroom.taxable, fullGroom.active],
      ['Grooming', 120, 7200, true, true],
    );

    await page.reload();
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();
    // The dashboard's title shows once its loads have answered: none is cut off when the test moves on.
    await page.getByRole('heading', { level: 1 }).waitFor();
    assert.equal(await page.getByText('Step 1 of 6').count(), 0);
  });

  it('stores the shop profile as typed, trimmed', async () => {
    const { host, page } = await openWizard();
    for (const [label, value] of [
      ['Street address', ' 12 Elm Street '],
      ['City', 'Springfield'],
      ['State', 'IL'],
      ['ZIP code', '62701'],
      ['Business phone', '(217) 555-0100'],
      ['Business email', 'desk@bubbles.example'],
    ]) {
      await page.getByLabel(label).fill(value);
    }
    await fillSetup(page, { taxRate: '7' });
    await page.getByRole('button', { name: 'Start Fresh' }).click();
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();
    const settings = await callRepository(host, 'getShopSettings');
    assert.deepEqual(
      { address: settings.address, phone: settings.phone, email: settings.email, tax: settings.taxRateBasisPoints },
      {
        address: { street: '12 Elm Street', city: 'Springfield', state: 'IL', postalCode: '62701' },
        phone: '(217) 555-0100',
        email: 'desk@bubbles.example',
        tax: 700,
      },
    );
  });

  it('resumes an interrupted setup without a second copy of a service or staff member', async () => {
    const { host, page } = await openWizard({
      prepare: async (host) => {
        // What an earlier launch stored before it failed.
        await callRepository(host, 'createStaff', [
          { firstName: 'Ada', lastName: 'Moss', role: 'owner_admin', color: '#2e726c', canTakeAppointments: true },
        ]);
        const service = await addService(host, { name: 'nail trim', category: 'Quick Services', minutes: 15, cents: 1800 });
        await callRepository(host, 'deactivateService', [service.id]);
      },
    });
    await fillSetup(page);
    await page.getByRole('button', { name: 'Start Fresh' }).click();
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();

    const names = (await allServices(host)).map((service) => service.name.toLowerCase()).sort();
    assert.deepEqual(names, ['bath & brush', 'face trim', 'full groom', 'nail grinding', 'nail trim', 'sanitary trim']);
    assert.equal((await callRepository(host, 'listStaff')).length, 1);
    assert.equal((await callRepository(host, 'getShopSettings')).firstRunComplete, true);
  });

  it('saves the setup and opens the importer for an existing shop', async () => {
    const { host, page } = await openWizard();
    await fillSetup(page);
    await page.getByRole('button', { name: 'Import Existing Data' }).click();
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();
    await page.waitForURL((url) => url.hash === '#/settings/imports');
    const settings = await callRepository(host, 'getShopSettings');
    assert.equal(settings.firstRunComplete, true);
    assert.equal(settings.demoMode, false);
    assert.equal((await allServices(host)).length, 6);
  });

  it('loads the demo shop in place of the setup lists', async () => {
    const { host, page } = await openWizard({ colorScheme: 'dark' });
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
    await page.screenshot({ path: `${resultsDir}first-run-step1-dark.png` });
    await fillSetup(page);
    await page.screenshot({ path: `${resultsDir}first-run-step6-dark.png` });
    await page.getByRole('button', { name: 'Load Demo Shop' }).click();
    // Seeding the demo shop is the longest single write of the suite under the sanitizers.
    await page.getByText('Demo mode', { exact: true }).waitFor({ timeout: 90_000 });

    const settings = await callRepository(host, 'getShopSettings');
    assert.deepEqual(
      { shopName: settings.shopName, demoMode: settings.demoMode, firstRunComplete: settings.firstRunComplete },
      { shopName: 'Bubbles & Bows', demoMode: true, firstRunComplete: true },
    );
    assert.equal((await callRepository(host, 'listStaff')).length, 4);
    assert.equal((await allServices(host)).length, 15);
  });

  it('requires staff login only once the owner has a PIN, and the owner can sign in and turn it off', async () => {
    const { host, page } = await openWizard();
    await fillSetup(page);
    await page.getByRole('button', { name: 'Start Fresh' }).click();
    await page.getByRole('heading', { level: 1 }).waitFor();
    // Everything below happens in this one document: nothing reloads the page.
    await page.evaluate(() => {
      window.sameDocument = true;
    });

    const go = async (link) => {
      await page.getByRole('navigation', { name: 'Tolvane sections' }).getByRole('link', { name: link, exact: true }).click();
      await page.getByRole('heading', { level: 1, name: link }).waitFor();
    };
    const saveLoginPreference = async (on) => {
      await go('Settings');
      await page.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: 'Staff', exact: true }).click();
      await page.getByRole('switch', { name: 'Require staff login' }).setChecked(on);
      await page.getByRole('button', { name: 'Save login preference' }).click();
    };
    const stored = async () => (await callRepository(host, 'getShopSettings')).loginEnabled;

    // The wizard's Owner / Admin has neither PIN nor password: requiring login would lock the shop out.
    await saveLoginPreference(true);
    await page.getByRole('alert').getByText('Set a PIN or password for an owner or admin before requiring staff login.').waitFor();
    assert.equal(await stored(), false);
    assert.equal(await page.getByRole('button', { name: 'Open staff' }).textContent(), 'TStaff accessSign-in not required');

    await go('Staff');
    await page.getByRole('article', { name: 'Ada Moss' }).getByRole('button', { name: 'Quick-login PIN' }).click();
    const pinDialog = page.getByRole('dialog', { name: 'Quick-login PIN for Ada Moss' });
    await pinDialog.getByLabel('New PIN').fill('482613');
    await pinDialog.getByLabel('Repeat PIN').fill('482613');
    await pinDialog.getByRole('button', { name: 'Save PIN' }).click();
    await page.getByRole('status').getByText('Quick-login PIN updated for Ada Moss.').waitFor();

    await saveLoginPreference(true);
    await page.getByRole('status').getByText('Staff login preference saved.').waitFor();
    assert.equal(await stored(), true);
    const signIn = page.getByRole('button', { name: 'Sign in' });
    assert.equal(await signIn.textContent(), 'Sign inRequired to make changes');

    await signIn.click();
    const signInDialog = page.getByRole('dialog', { name: 'Staff sign-in' });
    await signInDialog.getByLabel('Quick-login PIN').fill('482613');
    await signInDialog.getByRole('button', { name: 'Sign in' }).click();
    assert.equal(
      await page.getByRole('button', { name: 'Signed in staff member' }).textContent(),
      'AMAda MossOwner / Admin',
    );

    await saveLoginPreference(false);
    await page.getByRole('status').getByText('Staff login preference saved.').waitFor();
    assert.equal(await stored(), false);
    assert.equal(await page.getByRole('button', { name: 'Open staff' }).textContent(), 'AMAda MossSign-in not required');
    assert.equal(await page.evaluate(() => window.sameDocument), true);
  });

  it('raised no console error, page error or failed request', () => {
    assert.deepEqual(problems.flat(), []);
  });
});
