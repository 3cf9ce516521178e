// The pricing cards of Settings in a plain browser over the demo shop: a rule
// added, edited and removed after its confirmation, a price check for a pet the
// rule fits, the editor driven by keyboard, and screenshots in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { demoShopSuite, resultsDir } from './demoShop.mjs';

describe('the pricing cards in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();

  /** A fresh demo shop at Settings › Pricing in the given colour scheme. */
  async function openPricing(colorScheme = 'light') {
    const { page, problems } = await shop.open('/settings?panel=pricing', { colorScheme });
    const rules = page.getByRole('region', { name: 'Service pricing rules' });
    await rules.getByText(/^No pricing rules yet\./).waitFor();
    return { page, problems, rules, priceCheck: page.getByRole('region', { name: 'Price check' }) };
  }

  const isFocused = (locator) => locator.evaluate((element) => element === document.activeElement);

  /** The accessible name of the focused control: its aria-label, its label's text, or its own text. */
  const focusedName = (page) =>
    page.evaluate(() => {
      const element = document.activeElement;
      return (element.getAttribute('aria-label') ?? element.labels?.[0]?.textContent ?? element.textContent).trim();
    });

  async function addDoodleRule(page, rules, price) {
    await rules.getByRole('button', { name: 'Add rule' }).click();
    const editor = page.getByRole('dialog', { name: 'Add pricing rule' });
    await editor.getByLabel('Service').selectOption({ label: 'Full Groom · $72.00 · 120 min' });
    await editor.getByLabel('Rule name').fill('Doodle coat');
    await editor.getByLabel('Breed (partial match)').fill('doodle');
    await editor.getByLabel('Price change ($)').fill(price);
    await editor.getByRole('button', { name: 'Save rule' }).click();
    return editor;
  }

  it('adds a rule, refusing a price that does not read, edits it and removes it after its confirmation', async () => {
    const { page, problems, rules } = await openPricing();
    const editor = await addDoodleRule(page, rules, 'abc');
    await editor
      .getByText('Enter the price change in dollars with no more than two decimal places, such as 5, -5 or 12.50.')
      .waitFor();
    assert.equal(await editor.getByLabel('Price change ($)').getAttribute('aria-invalid'), 'true');
    assert.equal(await rules.getByRole('listitem').count(), 0);

    await editor.getByLabel('Price change ($)').fill('1000.01');
    await editor.getByRole('button', { name: 'Save rule' }).click();
    await editor.getByText('Price adjustment must be within $1,000 of the service price.').waitFor();

    await editor.getByLabel('Price change ($)').fill('$5');
    await editor.getByRole('button', { name: 'Save rule' }).click();
    await rules.getByText('Pricing rule added.').waitFor();
    assert.equal(await editor.count(), 0);
    const row = rules.getByRole('listitem', { name: 'Doodle coat' });
    assert.equal(
      await row.textContent(),
      'Doodle coatFull Groom · doodle+$5.00+0 minpriority 0EditRemove',
    );

    await row.getByRole('button', { name: 'Edit' }).click();
    const edit = page.getByRole('dialog', { name: 'Edit pricing rule' });
    assert.equal(await edit.getByLabel('Price change ($)').inputValue(), '5.00');
    await edit.getByLabel('Price change ($)').fill('-$7.50');
    await edit.getByLabel('Duration change (minutes)').fill('15');
    await edit.getByRole('button', { name: 'Save rule' }).click();
    await rules.getByText('Pricing rule updated.').waitFor();
    await row.getByText('\u2212$7.50').waitFor();
    await row.getByText('+15 min').waitFor();

    await row.getByRole('button', { name: 'Remove' }).click();
    const confirmation = page.getByRole('dialog', { name: 'Remove “Doodle coat”?' });
    await confirmation.getByText('The pricing rule “Doodle coat” for Full Groom will be deleted.', { exact: false }).waitFor();
    assert.ok(await isFocused(confirmation.getByRole('button', { name: 'Keep rule' })));
    await page.keyboard.press('Escape');
    assert.equal(await confirmation.count(), 0);
    assert.equal(await row.count(), 1);

    await row.getByRole('button', { name: 'Remove' }).click();
    await confirmation.getByRole('button', { name: 'Remove rule' }).click();
    await rules.getByText('Pricing rule removed.').waitFor();
    await rules.getByText(/^No pricing rules yet\./).waitFor();
    assert.equal(await row.count(), 0);
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('quotes the base price, and the rule with what it matched for a pet it fits', async () => {
    const { page, problems, rules, priceCheck } = await openPricing();
    await addDoodleRule(page, rules, '+$5');
    await rules.getByText('Pricing rule added.').waitFor();

    await priceCheck.getByLabel('Service').selectOption({ label: 'Full Groom' });
    const quote = priceCheck.getByRole('status', { name: 'Quote' });
    await quote.getByText('$72.00').waitFor();
    await quote.getByText('120 minutes').waitFor();
    assert.equal(await quote.getByText(/^Rule:/).count(), 0);

    await priceCheck.getByLabel('Pet (optional)').selectOption({ label: 'Honey · Goldendoodle' });
    await quote.getByText('Rule: Doodle coat · matched breed doodle').waitFor();
    await quote.getByText('$77.00').waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('reaches every control of the editor with Tab, holds the focus and closes on Escape', async () => {
    const { page, problems, rules } = await openPricing();
    const addRule = rules.getByRole('button', { name: 'Add rule' });
    await addRule.focus();
    await page.keyboard.press('Enter');
    const editor = page.getByRole('dialog', { name: 'Add pricing rule' });
    assert.ok(await isFocused(editor.getByLabel('Service')));

    const reached = [await focusedName(page)];
    for (let step = 0; step < 16; step += 1) {
      await page.keyboard.press('Tab');
      reached.push(await focusedName(page));
    }
    assert.deepEqual(reached, [
      'Service *',
      'Rule name',
      'Pet size',
      'Species',
      'Breed (partial match)',
      'Coat condition (partial match)',
      'Difficulty',
      'Groomer',
      'Price change ($)',
      'Duration change (minutes)',
      'Minimum additional minutes',
      'Priority (higher wins)',
      'Active',
      'Cancel',
      'Save rule',
      'Close',
      'Service *',
    ]);

    await page.keyboard.press('Escape');
    assert.equal(await editor.count(), 0);
    assert.ok(await isFocused(addRule));
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  for (const theme of ['light', 'dark']) {
    it(`shows the cards and the editor in the ${theme} theme`, async () => {
      const { page, problems, rules, priceCheck } = await openPricing(theme);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), theme);
      await addDoodleRule(page, rules, '5');
      await rules.getByText('Pricing rule added.').waitFor();
      await priceCheck.getByLabel('Service').selectOption({ label: 'Full Groom' });
      await priceCheck.getByLabel('Pet (optional)').selectOption({ label: 'Honey · Goldendoodle' });
      await priceCheck.getByText('Rule: Doodle coat · matched breed doodle').waitFor();
      await page.screenshot({ path: join(resultsDir, `pricing-cards-${theme}.png`) });

      await rules.getByRole('listitem', { name: 'Doodle coat' }).getByRole('button', { name: 'Edit' }).click();
      const editor = page.getByRole('dialog', { name: 'Edit pricing rule' });
      await editor.getByLabel('Duration change (minutes)').fill('15 min');
      await editor.getByRole('button', { name: 'Save rule' }).click();
      await editor.getByText('Enter the duration change as a whole number of minutes, such as 15 or -10.').waitFor();
      await page.screenshot({ path: join(resultsDir, `pricing-editor-${theme}.png`) });
      await page.keyboard.press('Escape');

      await rules.getByRole('button', { name: 'Remove' }).click();
      await page.getByRole('dialog', { name: 'Remove “Doodle coat”?' }).waitFor();
      await page.screenshot({ path: join(resultsDir, `pricing-remove-${theme}.png`) });
      assert.deepEqual(problems, []);
      await page.context().close();
    });
  }
});
