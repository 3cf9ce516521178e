// The booking panel of the schedule in a plain browser over the demo shop: the
// checks before anything is sent, both price sentences, an overlap refused and
// then booked on purpose, a repeat found in the week view, a new household
// booked, every control reached by keyboard, and screenshots in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('the booking panel in demo mode', { timeout: 240_000 }, () => {
  const shop = demoShopSuite();

  /** A fresh demo shop on today's schedule with the panel opened from " New appointment" (first groomer), moved to 9:00 AM. */
  async function openBooking(colorScheme = 'light') {
    const { page, problems } = await shop.open('/schedule', { colorScheme });
    await page.getByRole('button', { name: 'New appointment' }).click();
    const panel = page.getByRole('dialog', { name: 'New appointment' });
    await panel.getByRole('textbox', { name: 'Start date' }).fill('03/12/2025');
    await panel.getByRole('textbox', { name: 'Start time' }).fill('9:00 AM');
    await panel.getByText('Wednesday, March 12 · 9:00 AM').waitFor();
    return { page, problems, panel };
  }

  const save = (panel) => panel.getByRole('button', { name: 'Save appointment' }).click();
  const errorLine = (panel) => panel.getByRole('alert');
  const booked = (page) => page.getByRole('status').getByText('Appointment booked.', { exact: true });

  it('refuses a save without a pet and service, checks each price, and books over a visit only when told to', async () => {
    const { page, problems, panel } = await openBooking();
    await save(panel);
    assert.equal(await errorLine(panel).textContent(), 'Select a pet and at least one service.');

    // Aspen's groomer is Lucia, whose 10:00 visit lies inside a 9:00 groom of two hours.
    await panel.getByRole('button', { name: /^Aspen Samoyed .+ 1 warning\(s\)$/ }).click();
    assert.equal(await panel.getByLabel('Groomer').locator('option:checked').textContent(), 'Lucia');
    await panel.getByText('DIFFICULT HANDLING').waitFor();
    assert.ok(await panel.getByRole('checkbox', { name: /^Full Groom/ }).isChecked());

    const price = panel.getByLabel('Price for Full Groom');
    assert.equal(await price.getAttribute('placeholder'), '72.00');
    await price.fill('12.345');
    await save(panel);
    await errorLine(panel).getByText('Enter a valid price for Full Groom, with no more than two decimal places.').waitFor();
    await price.fill('$80');
    await panel.getByText('$80.00').waitFor(); // the estimate follows the typed price
    await save(panel);
    await errorLine(panel).getByText('Add a price adjustment reason for Full Groom.').waitFor();

    await panel.getByLabel('Adjustment reason').fill('Heavy undercoat');
    await save(panel);
    await errorLine(panel).getByText('The groomer already has an appointment during this time.').waitFor();
    await page.screenshot({ path: join(resultsDir, 'booking-panel-light.png') });
    await panel.evaluate((element) => element.scrollTo(0, element.scrollHeight));
    await page.screenshot({ path: join(resultsDir, 'booking-panel-options-light.png') });

    await panel.getByRole('checkbox', { name: 'Allow intentional overlap' }).check();
    await save(panel);
    await booked(page).waitFor();
    assert.equal(await panel.count(), 0);
    await page.getByRole('region', { name: 'Lucia' }).getByRole('button', { name: /^9:00 AM Aspen, .+, Scheduled$/ }).waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('books a visit every 2 weeks that the week view shows two and four weeks on', async () => {
    const { page, problems, panel } = await openBooking();
    await panel.getByRole('searchbox', { name: 'Search for a client or pet' }).fill('Biscuit');
    await panel.getByRole('button', { name: /^Biscuit Havanese/ }).click();
    await panel.getByLabel('Duration').selectOption({ label: '60 minutes' });
    await panel.getByRole('combobox', { name: 'Repeat interval' }).selectOption({ label: 'Every 2 weeks' });
    await panel.getByLabel('Future appointments').fill('2');
    await save(panel);
    await booked(page).waitFor();

    await page.getByRole('button', { name: 'Week' }).click();
    const biscuitAtNine = /^9:00 AM Biscuit, /;
    await page.getByRole('region', { name: 'Wednesday, March 12' }).getByRole('button', { name: biscuitAtNine }).waitFor();
    for (const [weekDay, expected] of [
      ['Wednesday, March 19', 0],
      ['Wednesday, March 26', 1],
      ['Wednesday, April 2', 0],
      ['Wednesday, April 9', 1],
      ['Wednesday, April 16', 0],
    ]) {
      await page.getByRole('button', { name: 'Next date' }).click();
      const day = page.getByRole('region', { name: weekDay });
      await day.waitFor();
      assert.equal(await day.getByRole('button', { name: biscuitAtNine }).count(), expected, weekDay);
    }
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('adds a new client and pet in the panel and books the new pet', async () => {
    const { page, problems, panel } = await openBooking('dark');
    await panel.getByRole('searchbox', { name: 'Search for a client or pet' }).fill('Pepper Quill');
    await panel.getByText('No matching pets. Check spelling or add a new household.').waitFor();
    await panel.getByRole('button', { name: 'New client & pet' }).click();
    const household = panel.getByRole('form', { name: 'New client and pet' });
    await household.getByRole('textbox', { name: 'First name' }).fill('Nora');
    await household.getByRole('textbox', { name: 'Last name' }).fill('Quill');
    await household.getByRole('textbox', { name: 'Phone' }).fill('555-201-7788');
    await household.getByRole('textbox', { name: 'Pet name' }).fill('Pepper');
    await household.getByRole('textbox', { name: 'Breed' }).fill('Beagle');
    await page.screenshot({ path: join(resultsDir, 'booking-new-household-dark.png') });
    await household.getByRole('button', { name: 'Add and continue' }).click();

    await panel.getByRole('button', { name: 'Pepper Beagle · Change pet' }).waitFor();
    // The form that held the focus is gone: the focus goes on to the services, not to the page.
    assert.equal(
      await page.evaluate(() => document.activeElement === document.querySelector('.service-picker input')),
      true,
      `the focus is on the first service, not on ${await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 80))}`,
    );
    await panel.getByText('No completed grooming record yet.').waitFor();
    await panel.getByRole('checkbox', { name: /^Bath & Brush/ }).check();
    await panel.getByLabel('Duration').selectOption({ label: '30 minutes' });
    await page.screenshot({ path: join(resultsDir, 'booking-panel-dark.png') });
    await panel.getByRole('combobox', { name: 'Repeat interval' }).selectOption({ label: 'Every 3 weeks' });
    await panel.evaluate((element) => element.scrollTo(0, element.scrollHeight));
    await page.screenshot({ path: join(resultsDir, 'booking-panel-options-dark.png') });
    await panel.getByRole('combobox', { name: 'Repeat interval' }).selectOption({ label: 'Does not repeat' });
    await save(panel);
    await booked(page).waitFor();
    await page.getByRole('region', { name: 'Jonah' }).getByRole('button', { name: '9:00 AM Pepper, Nora, Scheduled' }).waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  /**
   * Tabs from "Close booking" round the panel until the focus comes back to it,
   * and answers each control's role by its accessible name as the browser computes it.
   */
  async function tabRound(page) {
    await page.getByRole('button', { name: 'Close booking' }).focus();
    const roles = new Map();
    for (let step = 0; step < 80; step += 1) {
      assert.ok(await page.evaluate(() => document.activeElement.closest('[role="dialog"]') !== null), 'the focus stays in the panel');
      const [, role, name = ''] = /^- (\w+)(?: "(.*?)")?/.exec(await page.locator('*:focus').ariaSnapshot()) ?? [];
      assert.notEqual(name, '', `every control is named: ${JSON.stringify([...roles])} then a ${role}`);
      if (roles.has(name) && name === 'Close booking') return roles;
      roles.set(name, role);
      await page.keyboard.press('Tab');
    }
    assert.fail(`the focus did not come back to "Close booking": ${JSON.stringify([...roles])}`);
  }

  function assertReached(roles, expected) {
    for (const [name, role] of expected) {
      assert.equal(roles.get(name), role, `${name} is reached as a ${role}: ${JSON.stringify([...roles])}`);
    }
  }

  it('reaches every control of the panel with Tab, each with its name, and closes with "Close booking"', async () => {
    const { page, problems, panel } = await openBooking();
    await panel.getByRole('button', { name: /^Aspen/ }).waitFor();
    await panel.getByRole('button', { name: 'New client & pet' }).click();
    assertReached(await tabRound(page), [
      ['Search for a client or pet', 'searchbox'],
      ['Aspen Samoyed Wren Calloway · phone ending 1122 1 warning(s)', 'button'],
      ['New client & pet', 'button'],
      ['First name', 'textbox'],
      ['Phone', 'textbox'],
      ['Breed', 'textbox'],
      ['Add and continue', 'button'],
    ]);

    await panel.getByRole('button', { name: /^Aspen/ }).click();
    await panel.getByRole('combobox', { name: 'Repeat interval' }).selectOption({ label: 'Every 4 weeks' });
    assertReached(await tabRound(page), [
      ['Close booking', 'button'],
      ['Aspen Samoyed · Change pet', 'button'],
      ['Use Last Groom', 'button'],
      ['Ear Cleaning 10 min $12.00', 'checkbox'],
      ['Price for Full Groom', 'textbox'],
      ['Adjustment reason', 'textbox'],
      ['Start date', 'textbox'],
      ['Start time', 'textbox'],
      ['Groomer', 'combobox'],
      ['Duration', 'combobox'],
      ['Appointment type', 'combobox'],
      ['Repeat interval', 'combobox'],
      ['Future appointments', 'spinbutton'],
      ['Appointment notes', 'textbox'],
      ['Allow intentional overlap', 'checkbox'],
      ['Cancel', 'button'],
      ['Save appointment', 'button'],
    ]);

    await page.getByRole('button', { name: 'Close booking' }).press('Enter');
    assert.equal(await panel.count(), 0);
    assert.deepEqual(problems, []);
    await page.context().close();
  });
});
