// The keyboard after each action of the front desk, in a plain browser over
// the demo shop: every action pressed by keyboard leaves the focus on a named
// control of the record acted on (the one that acted, its result or its next
// step), never on the page's body nor on another record, with its whole focus
// ring in sight; the search stays closed over a half-filled booking; the new
// pet's owner box picks by keys.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { demoShopSuite } from './demoShop.mjs';
import { pressByKeyboard, settledFocus } from './keyboardFocus.mjs';

describe('the keyboard after each action in demo mode', { timeout: 300_000 }, () => {
  const shop = demoShopSuite();

  async function expectFocus(page, name) {
    assert.deepEqual(await settledFocus(page), { name, ring: 'whole' });
  }

  it('check-in keeps the keyboard on "Checked in", not on the next arrival’s card, and "hello" and Enter there do nothing', async () => {
    const { page, problems, context } = await shop.open('/check-in');
    const queue = page.getByRole('complementary', { name: 'Expected arrivals' });
    await queue.getByRole('button', { name: /^\d+:\d\d [AP]M Otis/ }).click();
    await pressByKeyboard(page, page.getByRole('button', { name: 'Check in Otis' }));
    await page.getByRole('status').getByText('Otis is checked in and in the grooming queue.').waitFor();
    await queue.getByRole('button', { name: /Otis/ }).waitFor({ state: 'detached' });
    await expectFocus(page, 'Checked in');
    await page.keyboard.type('hello');
    await page.keyboard.press('Enter');
    await expectFocus(page, 'Checked in');
    assert.equal(await page.getByRole('form', { name: 'Check in Otis' }).count(), 1);
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('grooming goes on to each next step, and the sent pickup text back to the visit’s controls', async () => {
    const { page, problems, context } = await shop.open('/grooming?appointment=appointment-today-04');
    await page.getByRole('heading', { name: 'Luna', level: 2 }).waitFor();
    const actions = page.getByRole('group', { name: 'Grooming actions' });
    await pressByKeyboard(page, actions.getByRole('button', { name: 'Start groom' }));
    await page.getByRole('status').getByText('Groom started for Luna.').waitFor();
    await expectFocus(page, 'Add note');
    await pressByKeyboard(page, actions.getByRole('button', { name: 'Complete groom' }));
    await page.getByRole('status').getByText('Groom completed for Luna. Review, then mark ready for pickup.').waitFor();
    await expectFocus(page, 'Ready for pickup');

    await page.keyboard.press('Enter');
    const drawer = page.getByRole('dialog', { name: 'Ready for pickup' });
    await drawer.getByText('Luna · Tank', { exact: true }).waitFor();
    await pressByKeyboard(page, drawer.getByRole('button', { name: /^Send text/ }));
    await page.getByRole('status').getByText('Pickup text sent for Luna.').waitFor();
    await expectFocus(page, 'Text the owner');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('a completed checkout gives the focus to its receipt', async () => {
    const { page, problems, context } = await shop.open('/checkout');
    const form = page.getByRole('form', { name: 'Checkout for Tank' });
    await form.waitFor();
    await form.getByRole('button', { name: 'No tip' }).click();
    await pressByKeyboard(page, form.getByRole('button', { name: /^Complete .* checkout$/ }));
    const { name, ring } = await settledFocus(page);
    assert.notEqual(name, '');
    assert.equal(ring, 'whole');
    assert.equal(await page.getByRole('form', { name: 'Checkout for Tank' }).count(), 0);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('the inspector keeps the keyboard on a move done, unchanged or refused, on the visit’s card once closed or cancelled', async () => {
    const { page, problems, context } = await shop.open('/schedule');
    const card = (name) => page.getByRole('button', { name, exact: true });
    const inspector = (pet) => page.getByRole('complementary', { name: `Appointment for ${pet}` });
    await card('12:00 PM Ziggy, Hugo, Confirmed').click();
    const ziggy = inspector('Ziggy');
    await ziggy.getByRole('combobox', { name: 'Groomer' }).selectOption({ label: 'Jonah' });
    await pressByKeyboard(page, ziggy.getByRole('button', { name: 'Move appointment' }));
    await page.getByRole('region', { name: 'Jonah', exact: true }).getByRole('button', { name: '12:00 PM Ziggy, Hugo, Confirmed' }).waitFor();
    await expectFocus(page, 'Move appointment');

    // Pressed again with nothing changed: nothing is moved, and it says so.
    await pressByKeyboard(page, ziggy.getByRole('button', { name: 'Move appointment' }));
    await page.getByText('The appointment already has this start, groomer and length.').waitFor();
    await expectFocus(page, 'Move appointment');

    // Onto Bento's visit with Jonah: refused, and the keyboard stays on the button.
    await ziggy.getByLabel('Start time').fill('3:30 pm');
    await pressByKeyboard(page, ziggy.getByRole('button', { name: 'Move appointment' }));
    await page.getByText(/already has an appointment/).waitFor();
    await expectFocus(page, 'Move appointment');

    // Closed by its ×, the inspector gives the keyboard back to the card that opened it.
    await pressByKeyboard(page, ziggy.getByRole('button', { name: 'Close appointment' }));
    await ziggy.waitFor({ state: 'detached' });
    await expectFocus(page, '12:00 PM Ziggy, Hugo, Confirmed');

    // A confirmed cancellation leaves the keyboard on the visit's card, where Enter keeps the inspector open.
    await card('1:30 PM Otis, Imani, Scheduled').click();
    const otis = inspector('Otis');
    await otis.getByRole('button', { name: 'Cancelled' }).click();
    await otis.getByRole('textbox', { name: 'Cancellation reason' }).fill('Owner is travelling');
    await pressByKeyboard(page, otis.getByRole('button', { name: 'Confirm', exact: true }));
    await page.getByText('Appointment marked cancelled.').waitFor();
    await expectFocus(page, '1:30 PM Otis, Imani, Cancelled');
    await page.keyboard.press('Enter');
    await expectFocus(page, '1:30 PM Otis, Imani, Cancelled');
    assert.equal(await otis.isVisible(), true);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('a refused booking keeps the keyboard on "Save appointment", and Ctrl+K leaves the half-filled panel alone', async () => {
    const { page, problems, context } = await shop.open('/schedule');
    await page.getByRole('button', { name: 'New appointment' }).click();
    const panel = page.getByRole('dialog', { name: 'New appointment' });
    await panel.getByRole('textbox', { name: 'Start date' }).fill('03/12/2025');
    await panel.getByRole('textbox', { name: 'Start time' }).fill('9:00 AM');
    // Aspen's groomer is Lucia, whose 10:00 visit lies inside a 9:00 groom of two hours.
    await panel.getByRole('button', { name: /^Aspen Samoyed/ }).click();
    await pressByKeyboard(page, panel.getByRole('button', { name: 'Save appointment' }));
    await panel.getByRole('alert').getByText('The groomer already has an appointment during this time.').waitFor();
    await expectFocus(page, 'Save appointment');

    await page.keyboard.press('Control+K');
    await page.keyboard.type('Honey');
    assert.equal(await page.getByRole('dialog', { name: 'Search Tolvane' }).count(), 0);
    assert.equal(await panel.getByText('Aspen', { exact: true }).first().isVisible(), true);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('after a booking the new visit’s card has the focus with its whole ring at 1024 × 700', async () => {
    const { page, problems, context } = await shop.open('/schedule');
    await page.setViewportSize({ width: 1024, height: 700 });
    await page.getByRole('button', { name: 'New appointment' }).click();
    const panel = page.getByRole('dialog', { name: 'New appointment' });
    await panel.getByRole('textbox', { name: 'Start date' }).fill('03/13/2025');
    await panel.getByRole('textbox', { name: 'Start time' }).fill('4:00 PM');
    await panel.getByRole('button', { name: /^Aspen Samoyed/ }).click();
    await pressByKeyboard(page, panel.getByRole('button', { name: 'Save appointment' }));
    await page.getByRole('status').getByText('Appointment booked.', { exact: true }).waitFor();
    const { name, ring } = await settledFocus(page);
    assert.match(name, /^4:00 PM Aspen/);
    assert.equal(ring, 'whole');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('the search box of the palette shows its ring', async () => {
    const { page, context } = await shop.open('/');
    await page.getByRole('heading', { level: 1 }).waitFor();
    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Search clients, pets, phone numbers, and appointments' }).waitFor();
    await expectFocus(page, 'Search clients, pets, phone numbers, and appointments');
    await context.close();
  });

  it('creating a client or a pet, and a backup, keep the keyboard on the page', async () => {
    const { page, problems, context } = await shop.open('/clients');
    await pressByKeyboard(page, page.getByRole('button', { name: 'New Client' }));
    const clientDrawer = page.getByRole('dialog', { name: 'New client' });
    await clientDrawer.getByLabel('First name').fill('Noor');
    await clientDrawer.getByLabel('Last name').fill('Haddad');
    await clientDrawer.getByLabel(/^Primary phone/).fill('(555) 201-7788');
    await pressByKeyboard(page, clientDrawer.getByRole('button', { name: 'Create client' }));
    await clientDrawer.waitFor({ state: 'detached' });
    assert.notEqual((await settledFocus(page)).ring, undefined);
    assert.equal((await settledFocus(page)).ring, 'whole');

    await page.goto(`${shop.url}#/pets`);
    await pressByKeyboard(page, page.getByRole('button', { name: 'New Pet' }));
    const petDrawer = page.getByRole('dialog', { name: 'New pet' });
    await petDrawer.getByRole('combobox', { name: 'Owner' }).fill('Okonkwo');
    await petDrawer.getByRole('option', { name: /Ben Okonkwo/ }).waitFor();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await petDrawer.getByRole('combobox', { name: 'Owner' }).inputValue(), 'Ben Okonkwo');
    assert.equal(await petDrawer.getByText('Choose the pet’s owner from the search results.').count(), 0);
    await petDrawer.getByLabel('Pet name').fill('Pip');
    await petDrawer.getByLabel(/^Breed/).fill('Beagle');
    await pressByKeyboard(page, petDrawer.getByRole('button', { name: 'Create pet' }));
    await petDrawer.waitFor({ state: 'detached' });
    assert.equal((await settledFocus(page)).ring, 'whole');

    await page.goto(`${shop.url}#/settings?panel=backups`);
    await pressByKeyboard(page, page.getByRole('button', { name: 'Create Backup Now' }));
    const outcome = await page.getByText(/^Demo completed: /).textContent();
    // The finished backup leaves the keyboard on its outcome, never one Enter from a second backup.
    assert.deepEqual(await settledFocus(page), { name: outcome, ring: 'whole' });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('Escape on "New client" and "New pet" opened from the dashboard leaves the focus on the screen it opened on', async () => {
    const { page, problems, context } = await shop.open('/');
    // The screen it opened on takes the keyboard at its heading: the dashboard's button is gone.
    for (const [quick, drawer, screenHeading] of [
      ['New Client', 'New client', 'Clients'],
      ['New Pet', 'New pet', 'Pets'],
    ]) {
      await pressByKeyboard(page, page.getByRole('region', { name: 'Quick actions' }).getByRole('button', { name: quick }));
      await page.getByRole('dialog', { name: drawer }).waitFor();
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: drawer }).waitFor({ state: 'detached' });
      await expectFocus(page, screenHeading);
      await page.goto(`${shop.url}#/`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
});
