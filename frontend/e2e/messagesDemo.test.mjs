// The Messages screen in a plain browser over the demo shop: the setup badge,
// the message type each visit opens with, a template with an unknown field
// blocking the send until it is reset, a text sent and its history card, an
// e-mail preview recorded as a draft, the keyboard path, and both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { namesAlongTab } from './browser.mjs';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('messages in demo mode', { timeout: 240_000 }, () => {
  const shop = demoShopSuite();

  async function openMessages(colorScheme = 'light') {
    const opened = await shop.open('/messages', { colorScheme });
    await opened.page.getByRole('heading', { name: 'Messages', level: 1 }).waitFor();
    return opened;
  }

  const candidates = (page) => page.getByRole('region', { name: 'Upcoming appointment recipients' });
  const history = (page) => page.getByRole('region', { name: 'Message delivery history' });
  const choose = async (page, petAndClient) => {
    await candidates(page).getByRole('button', { name: petAndClient }).first().click();
    await page.getByRole('heading', { name: petAndClient.split(' ')[0], level: 2 }).waitFor();
  };
  const pressedType = (page) =>
    page.getByRole('button', { pressed: true }).filter({ hasText: /^(Confirmation|Reminder|Ready for pickup|Cancellation|Custom)$/ });

  it('opens each visit with the type its status calls for', async () => {
    const { page, problems, context } = await openMessages();
    await page.getByText('SETUP MODE · NOT DELIVERED YET', { exact: true }).waitFor();
    for (const [visit, type] of [
      ['Tank Greta Lindholm', 'Ready for pickup'],
      ['Pixel Léon Duval Mar 12', 'Cancellation'],
      ['Ziggy Hugo Sandoval', 'Reminder'],
      ['Otis Imani Roberts', 'Confirmation'],
    ]) {
      await choose(page, visit);
      assert.equal(await pressedType(page).textContent(), type, visit);
    }
    assert.match(await page.getByLabel('Message text').inputValue(), /^Hi Imani, Otis is confirmed for Wednesday, March 12 at 1:30 PM with /);
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('blocks a template with an unknown field until it is reset, then texts and shows the card', async () => {
    const { page, problems, context } = await openMessages();
    await choose(page, 'Otis Imani Roberts');
    const template = page.getByLabel('Message template');
    const send = page.getByRole('button', { name: 'Send text', exact: true });
    await template.press('End');
    await template.pressSequentially(' {not_a_field}');
    await page.getByRole('alert').getByText('Unknown message field: not_a_field', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Message text').inputValue(), '');
    assert.equal(await send.isDisabled(), true);

    await page.getByRole('button', { name: 'Reset template' }).click();
    assert.equal(await page.getByText('Unknown message field: not_a_field').count(), 0);
    assert.equal(await send.isEnabled(), true);
    await send.click();
    await page.getByRole('status').getByText('Text sent for Otis.', { exact: true }).waitFor();
    const card = history(page).getByRole('listitem').filter({ hasText: 'Otis' });
    await card.waitFor();
    assert.match(await card.textContent(), /^Otis\s*Sent\s*Hi Imani, Otis is confirmed/);
    assert.match(await card.textContent(), /TypeConfirmation/);
    await page.screenshot({ path: join(resultsDir, 'messages-light.png') });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('records an e-mail preview as a draft, never as sent', async () => {
    const { page, problems, context } = await openMessages('dark');
    await choose(page, 'Clover Felix Brandt');
    await page.getByRole('group', { name: 'Message channel' }).getByRole('button', { name: /Email preview/ }).click();
    assert.equal(await page.getByLabel('Email recipient').inputValue(), 'felix.brandt@example.com');
    await page.getByRole('button', { name: 'Record email preview' }).click();
    await page
      .getByRole('status')
      .getByText('Email preview recorded for Clover. Tolvane does not deliver email yet.', { exact: true })
      .waitFor();
    const card = history(page).getByRole('listitem').filter({ hasText: 'Clover' });
    await card.waitFor();
    assert.match(await card.textContent(), /^Clover\s*Draft\s*Hi Felix/);
    assert.match(await card.textContent(), /Recorded/);
    assert.doesNotMatch(await card.textContent(), /Sent/);
    await history(page).getByRole('button', { name: 'Sent', exact: true }).click();
    await history(page).getByText('No message activity').waitFor();
    await history(page).getByRole('button', { name: 'All', exact: true }).click();
    await card.waitFor();
    await page.screenshot({ path: join(resultsDir, 'messages-dark.png') });
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('reaches every control of the message with Tab, each by its name', async () => {
    const { page, problems, context } = await openMessages();
    await choose(page, 'Otis Imani Roberts');
    await page.getByRole('button', { name: 'Confirmation', exact: true }).focus();
    const names = await namesAlongTab(page, 30);
    const fields = ['{client_first_name}', '{client_full_name}', '{pet_name}', '{pet_names}', '{pet_are}', '{appointment_date}',
      '{appointment_time}', '{groomer_name}', '{shop_name}', '{shop_phone}', '{pickup_time}'];
    const expected = ['Confirmation', 'Reminder', 'Ready for pickup', 'Cancellation', 'Custom', 'Text message1 number on file',
      'Email previewimani.roberts@example.com', 'Mobile(541) 555-1108Pickup', 'Reset template', 'Message template', ...fields, 'Message text', 'Send text',
      'Refresh message history', 'All', 'Sent', 'Queued', 'Failed'];
    assert.deepEqual(names.slice(0, expected.length), expected);
    assert.equal(
      await page.getByRole('button', { name: '{pet_are}' }).getAttribute('title'),
      'is / are (matches the number of pets)',
    );
    assert.deepEqual(problems, []);
    await context.close();
  });
});
