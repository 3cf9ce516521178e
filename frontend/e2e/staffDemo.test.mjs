// The Staff screen in a plain browser over the demo shop: a member added with
// the role deciding the groomer lane, the PIN and password rules, the last
// Owner / Admin kept, regular hours and time away, the keyboard path, and
// screenshots of the cards and the hours dialog in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { focusedName, namesAlongTab } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('the staff screen in demo mode', { timeout: 240_000 }, () => {
  const shop = demoShopSuite();

  async function openTeam(colorScheme = 'light') {
    const opened = await shop.open('/staff', { colorScheme });
    await opened.page.getByText('4 of 4 active.', { exact: false }).waitFor();
    return opened;
  }

  const card = (page, name) => page.getByRole('article', { name });
  const success = (page, sentence) => page.getByRole('status').getByText(sentence, { exact: true });

  it('adds a member whose role decides the groomer lane', async () => {
    const { page, problems, context } = await openTeam();
    assert.equal(await card(page, 'Devon').getByText('Does not appear in groomer lanes.').count(), 1);
    assert.equal(await card(page, 'Maren').getByText('Takes grooming appointments.').count(), 1);

    await page.getByRole('button', { name: 'Add staff member' }).click();
    const editor = page.getByRole('dialog', { name: 'Add staff member' });
    assert.equal(await focusedName(page), 'First name *');
    await editor.getByLabel('First name').fill('Rosa');
    assert.equal(await editor.getByLabel('Display name').getAttribute('placeholder'), 'Rosa');
    const lane = editor.getByRole('checkbox', { name: 'Takes grooming appointments' });
    assert.ok(await lane.isChecked());
    await editor.getByLabel('Role').selectOption({ label: 'Receptionist' });
    assert.equal(await lane.isChecked(), false);
    await lane.click({ force: true });
    assert.equal(await lane.isChecked(), false, 'the box follows the role, not a click');

    await editor.getByRole('button', { name: 'Add staff member' }).click();
    await success(page, 'Rosa joined the team.').waitFor();
    await page.getByText('5 of 5 active.', { exact: false }).waitFor();
    assert.match(await card(page, 'Rosa').textContent(), /Rosa · Receptionist.*Not recorded.*Does not appear in groomer lanes\./);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps PIN digits only, matches the repeats, and refuses a PIN another member uses', async () => {
    const { page, problems, context } = await openTeam();
    const setPin = async (name, pin, repeat = pin) => {
      await card(page, name).getByRole('button', { name: 'Quick-login PIN' }).click();
      const dialog = page.getByRole('dialog', { name: `Quick-login PIN for ${name}` });
      await dialog.getByLabel('New PIN').fill(pin);
      await dialog.getByLabel('Repeat PIN').fill(repeat);
      return dialog;
    };

    const dialog = await setPin('Jonah', '12a34', '12');
    assert.equal(await dialog.getByLabel('New PIN').inputValue(), '1234');
    await dialog.getByText('The PINs do not match.').waitFor();
    assert.ok(await dialog.getByRole('button', { name: 'Save PIN' }).isDisabled());
    await dialog.getByLabel('New PIN').fill('123456789');
    assert.equal(await dialog.getByLabel('New PIN').inputValue(), '12345678');
    await dialog.getByLabel('New PIN').fill('1234');
    await dialog.getByLabel('Repeat PIN').fill('1234');
    assert.equal(await dialog.getByText('The PINs do not match.').count(), 0);
    await dialog.getByRole('button', { name: 'Save PIN' }).click();
    await success(page, 'Quick-login PIN updated for Jonah.').waitFor();

    const second = await setPin('Lucia', '1234');
    await second.getByRole('button', { name: 'Save PIN' }).click();
    await second
      .getByRole('alert')
      .getByText('Another active staff member already uses that quick-login PIN. Choose a different PIN.')
      .waitFor();
    await second.getByRole('button', { name: 'Cancel' }).click();

    await card(page, 'Jonah').getByRole('button', { name: 'Password' }).click();
    const password = page.getByRole('dialog', { name: 'Password for Jonah' });
    await password.getByLabel('New password').fill('seven77    ');
    await password.getByLabel('Repeat password').fill('seven77    ');
    assert.ok(await password.getByRole('button', { name: 'Save password' }).isDisabled());
    await password.getByLabel('New password').fill('brushes-and-bows');
    await password.getByText('The passwords do not match.').waitFor();
    await password.getByLabel('Repeat password').fill('brushes-and-bows');
    await password.getByRole('button', { name: 'Save password' }).click();
    await success(page, 'Password updated for Jonah.').waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('keeps the last active Owner / Admin, demoted or deactivated', async () => {
    const { page, problems, context } = await openTeam();
    const lastOwner = 'Tolvane needs at least one active owner/admin.';
    await card(page, 'Maren').getByRole('button', { name: 'Edit' }).click();
    const editor = page.getByRole('dialog', { name: 'Edit staff member' });
    await editor.getByLabel('Role').selectOption({ label: 'Groomer' });
    await editor.getByRole('button', { name: 'Save changes' }).click();
    await editor.getByRole('alert').getByText(lastOwner).waitFor();
    await editor.getByRole('button', { name: 'Cancel' }).click();

    await card(page, 'Maren').getByRole('button', { name: 'Deactivate' }).click();
    await page.getByRole('alert').getByText(lastOwner).waitFor();
    assert.match(await card(page, 'Maren').textContent(), /Active/);

    await card(page, 'Lucia').getByRole('button', { name: 'Deactivate' }).click();
    await success(page, 'Lucia was deactivated.').waitFor();
    await page.getByText('3 of 4 active.', { exact: false }).waitFor();
    await card(page, 'Lucia').getByRole('button', { name: 'Reactivate' }).click();
    await success(page, 'Lucia is active again.').waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('adds, changes and clears regular hours, and adds and removes time away', async () => {
    const { page, problems, context } = await openTeam();
    const openHours = async () => {
      await card(page, 'Lucia').getByRole('button', { name: 'Hours & time away' }).click();
      const dialog = page.getByRole('dialog', { name: 'Hours & time away · Lucia' });
      await dialog.getByText('No time away recorded.').waitFor();
      return dialog;
    };
    let dialog = await openHours();
    await dialog.getByRole('listitem').filter({ hasText: 'Monday' }).getByRole('button', { name: 'Add hours' }).click();
    const mondayEnd = dialog.getByLabel('Monday end');
    assert.equal(await mondayEnd.inputValue(), '5:00 PM');
    assert.equal(await dialog.getByLabel('Monday start').inputValue(), '8:00 AM');
    await mondayEnd.fill('330pm');
    await mondayEnd.press('Enter');
    await dialog.getByLabel('Monday start').fill('9:15 am');
    await dialog.getByLabel('Monday start').press('Tab');
    await dialog.getByRole('listitem').filter({ hasText: 'Friday' }).getByRole('button', { name: 'Add hours' }).click();
    await dialog.getByLabel('Friday start').waitFor();
    await page.screenshot({ path: join(resultsDir, 'staff-hours-light.png') });
    await dialog.getByRole('button', { name: 'Done' }).click();

    // Reopened, the fields show what was stored.
    dialog = await openHours();
    assert.equal(await dialog.getByLabel('Monday start').inputValue(), '9:15 AM');
    assert.equal(await dialog.getByLabel('Monday end').inputValue(), '3:30 PM');
    await dialog.getByRole('listitem').filter({ hasText: 'Friday' }).getByRole('button', { name: 'Clear' }).click();
    await dialog.getByRole('listitem').filter({ hasText: 'Friday' }).getByRole('button', { name: 'Add hours' }).waitFor();

    await dialog.getByRole('button', { name: 'Add time away' }).click();
    await dialog.getByLabel('Type').selectOption({ label: 'Sick day' });
    await dialog.getByRole('button', { name: 'Save block' }).click();
    // Stored under the type's label; an entry without a title is announced as time away.
    await dialog.getByRole('status').getByText('Time away was added to the schedule.').waitFor();
    const block = dialog.getByRole('listitem').filter({ hasText: 'Sick day' });
    assert.match(await block.textContent(), /Sick dayMar 12 – Mar 13/);

    await block.getByRole('button', { name: 'Remove' }).click();
    const confirmation = page.getByRole('dialog', { name: 'Remove Sick day?' });
    assert.equal(await focusedName(page), 'Cancel');
    await confirmation.getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await block.count(), 1);
    await block.getByRole('button', { name: 'Remove' }).click();
    await confirmation.getByRole('button', { name: 'Remove time away' }).click();
    await dialog.getByText('No time away recorded.').waitFor();
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('is reached by keyboard; its dialogs hold the focus, close on Escape and give it back', async () => {
    const { page, problems, context } = await openTeam();
    const cardButtons = ['Edit', 'Quick-login PIN', 'Password', 'Hours & time away', 'Deactivate'];
    await card(page, 'Devon').getByRole('button', { name: 'Edit' }).focus();
    assert.deepEqual(await namesAlongTab(page, 4), cardButtons);

    const hoursButton = card(page, 'Devon').getByRole('button', { name: 'Hours & time away' });
    await hoursButton.focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Hours & time away · Devon' });
    await dialog.getByText('No time away recorded.').waitFor();
    // The dialog itself first; the seven "Add hours" buttons count once; past "Done" the focus comes round.
    const names = await namesAlongTab(page, 11);
    assert.deepEqual(names.slice(1), ['Close', 'Add hours', 'Add time away', 'Done', 'Close']);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await focusedName(page), 'Hours & time away');

    await card(page, 'Devon').getByRole('button', { name: 'Quick-login PIN' }).click();
    const pinDialog = page.getByRole('dialog', { name: 'Quick-login PIN for Devon' });
    assert.deepEqual(await namesAlongTab(page, 4), ['New PIN', 'Repeat PIN', 'Cancel', 'Close', 'New PIN']);
    await page.keyboard.press('Escape');
    await pinDialog.waitFor({ state: 'detached' });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('looks right in both themes', async () => {
    for (const colorScheme of ['light', 'dark']) {
      const { page, problems, context } = await openTeam(colorScheme);
      await page.screenshot({ path: join(resultsDir, `staff-cards-${colorScheme}.png`) });
      if (colorScheme === 'dark') {
        await card(page, 'Jonah').getByRole('button', { name: 'Hours & time away' }).click();
        const dialog = page.getByRole('dialog', { name: 'Hours & time away · Jonah' });
        await dialog.getByRole('listitem').filter({ hasText: 'Tuesday' }).getByRole('button', { name: 'Add hours' }).click();
        await dialog.getByRole('button', { name: 'Add time away' }).click();
        await dialog.getByLabel('Title').fill('Spring break');
        await dialog.getByRole('button', { name: 'Save block' }).click();
        await dialog.getByText('Spring break was added to the schedule.').waitFor();
        await page.screenshot({ path: join(resultsDir, 'staff-hours-dark.png') });
      }
      assert.deepEqual(problems, []);
      await context.close();
    }
  });
});
