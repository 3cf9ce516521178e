// Checkout in a plain browser over the demo shop: charges, tax and tip follow
// each other, a split payment is settled, card data is refused, the receipt
// prints alone, the next visit or a series is booked, and a complimentary
// visit completes with nothing to pay. Screenshots in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { namesAlongTab } from './browser.mjs';
import { firstPageWords } from './pdfWords.mjs';
import { demoNow, demoShopSuite, resultsDir } from './demoShop.mjs';

const cardDataSentence = 'Payment references cannot contain card numbers, security codes, or magnetic-stripe data.';

describe('checkout in demo mode', { timeout: 240_000 }, () => {
  const shop = demoShopSuite();

  /** A fresh demo shop on the checkout screen with Tank (Full Groom, $72.00 at 8.25 %) chosen. */
  async function openCheckout(colorScheme = 'light') {
    const { page, problems } = await shop.open('/checkout', { colorScheme });
    const form = page.getByRole('form', { name: 'Checkout for Tank' });
    await form.waitFor();
    return { page, problems, form };
  }

  const summary = (page) => page.getByRole('complementary', { name: 'Order total' });
  const summaryValue = async (page, label) =>
    (await summary(page).locator('dt', { hasText: label }).locator('xpath=following-sibling::dd').textContent()).trim();

  async function addCharge(form, { kind, description, amount }) {
    await form.getByLabel('Charge type').selectOption({ label: kind });
    await form.getByLabel('Charge description').fill(description);
    await form.getByLabel('Charge amount').fill(amount);
    await form.getByRole('button', { name: 'Add', exact: true }).click();
  }

  async function splitPayment(page, form) {
    await addCharge(form, { kind: 'Discount', description: 'Loyalty', amount: '5.00' });
    await form.getByRole('button', { name: '20%' }).click();
    await form.getByRole('button', { name: 'Split payment' }).click();
    await form.getByLabel('Payment 1 amount').fill('50.00');
    return summaryValue(page, 'Total');
  }

  it('lets a discount lower the tax, takes a tip and a split payment, and refuses card data', async () => {
    const { page, problems, form } = await openCheckout();
    assert.equal((await page.getByText(/ waiting$/).textContent()).trim(), '1 waiting');
    assert.deepEqual(await page.getByRole('complementary', { name: 'Pets ready for checkout' }).getByRole('button').allInnerTexts(), [
      'T\nTank\nGreta Lindholm\nReady Mar 12, 11:20 AM',
    ]);
    assert.equal(await summaryValue(page, 'Tax'), '$5.94');
    assert.equal(await form.getByLabel('Payment 1 amount').inputValue(), '77.94');

    await addCharge(form, { kind: 'Discount', description: ' ', amount: '5.00' });
    assert.equal(await form.getByRole('alert').textContent(), 'Add a description for this discount or adjustment.');
    await addCharge(form, { kind: 'Discount', description: 'Loyalty', amount: '0' });
    assert.equal(await form.getByRole('alert').textContent(), 'Enter an amount greater than zero.');
    await form.getByLabel('Custom tip').fill('ten');
    await form.getByRole('button', { name: 'Complete $77.94 checkout' }).click();
    assert.equal(await form.getByRole('alert').textContent(), 'Enter the tip as dollars and cents, such as 15.00.');
    await form.getByRole('button', { name: 'No tip' }).click();

    // 72.00 − 5.00 taxed at 8.25 % is 5.5275: the tax follows the discount, and the one row follows the total.
    await addCharge(form, { kind: 'Discount', description: 'Loyalty', amount: '5.00' });
    assert.equal(await form.getByRole('alert').count(), 0);
    assert.equal(await summaryValue(page, 'Discounts / credits'), '−$5.00');
    assert.equal(await summaryValue(page, 'Tax'), '$5.53');
    assert.equal(await form.getByLabel('Payment 1 amount').inputValue(), '72.53');
    await form.getByRole('button', { name: '20%' }).click();
    assert.equal(await form.getByLabel('Custom tip').inputValue(), '14.40');
    assert.equal(await summaryValue(page, 'Total'), '$86.93');

    await form.getByRole('button', { name: 'Split payment' }).click();
    await form.getByRole('heading', { name: 'Split payment' }).waitFor();
    await form.getByLabel('Payment 1 amount').fill('50.00');
    assert.equal(await form.getByLabel('Payment 2 method').inputValue(), 'credit_card');
    assert.equal(await form.getByText('Balance due').locator('..').textContent(), 'Balance due$36.93');
    assert.ok(await form.getByRole('button', { name: /^Complete .* checkout$/ }).isDisabled());
    await form.getByRole('button', { name: 'Remaining' }).nth(1).click();
    assert.equal(await form.getByLabel('Payment 2 amount').inputValue(), '36.93');
    await form.getByText('Payment matches total').waitFor();
    await page.screenshot({ path: join(resultsDir, 'checkout-split-payment-light.png') });

    for (const reference of ['4111 1111 1111 1111', '4111.1111.1111', 'cvv 123']) {
      await form.getByLabel('Payment 2 reference').fill(reference);
      await form.getByRole('button', { name: 'Complete $86.93 checkout' }).click();
      assert.equal(await form.getByRole('alert').textContent(), cardDataSentence, reference);
    }
    await form.getByLabel('Payment 2 reference').fill('last 4 1111');
    await form.getByRole('button', { name: 'Complete $86.93 checkout' }).click();
    await page.getByRole('heading', { name: 'Checkout complete for Tank' }).waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('prints the receipt alone, once, and rebooks four weeks on', async () => {
    const { page, problems, form } = await openCheckout();
    await splitPayment(page, form);
    await form.getByRole('button', { name: 'Remaining' }).nth(1).click();
    await form.getByLabel('Payment 2 reference').fill('last 4 1111');
    await form.getByRole('button', { name: 'Complete $86.93 checkout' }).click();

    const receipt = page.getByRole('article', { name: 'Completed receipt' });
    await receipt.waitFor();
    assert.match(await receipt.getByText(/^Receipt /).textContent(), new RegExp(`^Receipt TV-${demoNow.getTime()}-\\d{6}$`));
    assert.deepEqual(await receipt.getByRole('listitem').allInnerTexts(), [
      'Full Groom\n$72.00',
      'Loyalty\n-$5.00',
    ]);
    const total = (label) =>
      receipt.locator('dt').filter({ hasText: new RegExp(`^${label}$`) }).locator('xpath=following-sibling::dd').textContent();
    assert.equal(await total('Subtotal'), '$72.00');
    assert.equal(await total('Discounts / credits'), '−$5.00');
    assert.equal(await total('Tax'), '$5.53');
    assert.equal(await total('Tip'), '$14.40');
    assert.equal(await total('Total'), '$86.93');
    assert.deepEqual(await receipt.locator('footer p').allInnerTexts(), ['Cash $50.00', 'Credit Card $36.93 last 4 1111']);
    await receipt.getByText('Paid by').waitFor();

    await page.evaluate(() => {
      window.printCount = 0;
      window.print = () => {
        window.printCount += 1;
      };
    });
    await page.getByRole('button', { name: 'Print receipt' }).click();
    assert.equal(await page.evaluate(() => window.printCount), 1);
    await page.emulateMedia({ media: 'print' });
    assert.ok(await receipt.isVisible());
    assert.ok(await receipt.getByText('Paid by').isVisible());
    for (const hidden of [
      page.getByRole('heading', { name: 'Checkout complete for Tank' }),
      page.getByRole('heading', { name: 'Book next appointment' }),
      page.getByRole('navigation').first(),
    ])
      assert.equal(await hidden.isVisible(), false);
    await page.emulateMedia({ media: 'screen' });

    await page.getByRole('button', { name: 'Print receipt' }).focus();
    // The date and time boxes take a press for each of their parts.
    assert.deepEqual((await namesAlongTab(page, 22)).slice(0, 16), [
      'Print receipt',
      'One appointment',
      'Recurring series',
      '2 wk',
      '3 wk',
      '4 wk',
      '5 wk',
      '6 wk',
      '8 wk',
      'Custom interval in weeks',
      'Next appointment date',
      'Next appointment time',
      'Rebooking groomer',
      'Allow an intentional schedule overlap',
      'Book next appointment',
      'Checkout another pet',
    ]);

    // Tank's visit began at 10:00 on Wednesday 12 March: four weeks on is Wednesday 9 April at 10:00.
    const panel = page.getByRole('region', { name: 'Book next appointment' });
    assert.equal(await panel.getByLabel('Next appointment date').inputValue(), '04/09/2025');
    assert.equal(await panel.getByLabel('Next appointment time').inputValue(), '10:00 AM');
    assert.equal(await panel.getByRole('button', { name: '4 wk' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await panel.getByLabel('Custom interval in weeks').getAttribute('max'), '52');
    await page.screenshot({ path: join(resultsDir, 'checkout-receipt-rebooking-light.png'), fullPage: true });
    await panel.getByRole('button', { name: 'Book next appointment' }).click();
    const booked = page.getByRole('region', { name: 'Tank is rebooked' });
    await booked.getByText('Apr 9, 10:00 AM').waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  for (const colorScheme of ['light', 'dark']) {
    it(`prints the receipt in black across the page, each amount once, from the ${colorScheme} theme`, async () => {
      const { page, problems, form } = await openCheckout(colorScheme);
      await form.getByLabel('Charge type').selectOption({ label: 'Adjustment' });
      await form.getByLabel('Adjustment direction').selectOption({ label: 'Credit' });
      await addCharge(form, { kind: 'Adjustment', description: 'Goodwill', amount: '2.00' });
      await form.getByRole('button', { name: /^Complete .* checkout$/ }).click();
      const receipt = page.getByRole('article', { name: 'Completed receipt' });
      await receipt.waitFor();

      await page.emulateMedia({ media: 'print' });
      const colours = await receipt.evaluate((element) => [
        ...new Set([element, ...element.querySelectorAll('*')].map((node) => getComputedStyle(node).color)),
      ]);
      assert.deepEqual(colours, ['rgb(17, 17, 17)']);
      const pdfPath = join(resultsDir, `checkout-receipt-${colorScheme}.pdf`);
      await page.pdf({ path: pdfPath });
      const { width, words } = await firstPageWords(pdfPath);
      const texts = words.map((word) => word.text);
      assert.equal(texts.filter((text) => text === 'Tax').length, 1);
      // The tax once, in the sums; the credit once on its line and once in the sums.
      for (const amount of ['$5.78', '-$2.00', '−$2.00'])
        assert.equal(texts.filter((text) => text === amount).length, 1, amount);
      // The amounts stand at the right margin of the paper, not in a narrow column at its left.
      assert.ok(Math.max(...words.map((word) => word.right)) > width * 0.9, `rightmost word at ${Math.max(...words.map((word) => word.right))} of ${width}`);
      assert.deepEqual(problems, []);
      await page.context().close();
    });
  }

  it('books a six-week series of three, in the dark theme', async () => {
    const { page, problems, form } = await openCheckout('dark');
    await splitPayment(page, form);
    await page.screenshot({ path: join(resultsDir, 'checkout-split-payment-dark.png') });
    await form.getByRole('button', { name: 'Remaining' }).nth(1).click();
    await form.getByRole('button', { name: 'Complete $86.93 checkout' }).click();

    const panel = page.getByRole('region', { name: 'Book next appointment' });
    await panel.getByRole('button', { name: 'Recurring series' }).click();
    await panel.getByRole('button', { name: '6 wk' }).click();
    assert.equal(await panel.getByLabel('Next appointment date').inputValue(), '04/23/2025');
    await panel.getByLabel('Number of future visits').fill('3');
    await page.screenshot({ path: join(resultsDir, 'checkout-receipt-rebooking-dark.png'), fullPage: true });
    await panel.getByRole('button', { name: 'Book 3 appointments' }).click();
    const booked = page.getByRole('region', { name: '3 visits booked for Tank' });
    await booked.getByText('Apr 23, 10:00 AM through Jul 16, 10:00 AM').waitFor();
    await booked.getByText('Every 6 weeks').waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('completes a complimentary visit with no payment', async () => {
    const { page, problems, form } = await openCheckout();
    await addCharge(form, { kind: 'Discount', description: 'Complimentary groom', amount: '72.00' });
    assert.equal(await summaryValue(page, 'Tax'), '$0.00');
    await form.getByRole('button', { name: 'Complete $0.00 checkout' }).click();
    const receipt = page.getByRole('article', { name: 'Completed receipt' });
    await receipt.waitFor();
    assert.deepEqual(await receipt.locator('footer p').allInnerTexts(), []);
    await page.getByRole('button', { name: 'Checkout another pet' }).click();
    await page.getByText('Pickup queue is clear').waitFor();
    await page.getByText('Select a pet for checkout').waitFor();
    assert.deepEqual(problems, []);
    await page.context().close();
  });

  it('reaches every control of the form by keyboard, each under its name', async () => {
    const { page, form } = await openCheckout();
    await form.getByLabel('Charge type').selectOption('adjustment');
    await form.getByRole('button', { name: 'Split payment' }).click();
    await page.getByRole('button', { name: 'Tank Active warning Greta Lindholm Ready Mar 12, 11:20 AM' }).focus();
    // From the queue card, every control of the form in reading order up to the submit button.
    assert.deepEqual((await namesAlongTab(page, 23)).slice(1), [
      'Charge type',
      'Adjustment direction',
      'Charge description',
      'Charge amount',
      'Taxable',
      'Add',
      'No tip',
      '15%',
      '20%',
      '25%',
      'Custom tip',
      'Split payment',
      'Payment 1 method',
      'Payment 1 amount',
      'Payment 1 reference',
      'Remaining',
      'Remove payment 1',
      'Payment 2 method',
      'Payment 2 amount',
      'Payment 2 reference',
      'Remaining',
      'Remove payment 2',
      'Complete $77.94 checkout',
    ]);
    await page.context().close();
  });
});
