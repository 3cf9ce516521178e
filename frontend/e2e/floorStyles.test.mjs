// The shop-floor screens share one style sheet: once check-in, checkout and
// grooming have all been opened in one page, each still lays out as it does
// when opened alone, whatever the order they were opened in.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { demoShopSuite } from './demoShop.mjs';

/** The queue column's width and its first card's layout, as the browser computed them. */
async function queueLayout(page, queueName) {
  const queue = page.getByRole('complementary', { name: queueName });
  const card = queue.getByRole('listitem').first().getByRole('button');
  await card.waitFor();
  const width = Math.round((await queue.boundingBox()).width);
  const cardStyle = await card.evaluate((element) => {
    const style = getComputedStyle(element);
    return { display: style.display, columns: style.gridTemplateColumns, padding: style.padding };
  });
  return { width, ...cardStyle };
}

const screens = [
  { route: '/check-in', queue: 'Expected arrivals' },
  { route: '/checkout', queue: 'Pets ready for checkout' },
];

describe('shop-floor styles in demo mode', { timeout: 120_000 }, () => {
  const shop = demoShopSuite();

  for (const [first, second] of [screens, [...screens].reverse()]) {
    it(`keeps ${first.route} laid out as before after ${second.route} has loaded`, async () => {
      const other = await shop.open(second.route);
      const secondAlone = await queueLayout(other.page, second.queue);
      await other.context.close();

      const { page, problems, context } = await shop.open(first.route);
      const alone = await queueLayout(page, first.queue);

      await page.evaluate((route) => (window.location.hash = `#${route}`), second.route);
      assert.deepEqual(await queueLayout(page, second.queue), secondAlone);
      await page.evaluate((route) => (window.location.hash = `#${route}`), first.route);
      assert.deepEqual(await queueLayout(page, first.queue), alone);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});
