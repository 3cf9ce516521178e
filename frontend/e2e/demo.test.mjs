// The built page in a plain browser: no bridge, a fixed clock and time zone.
// It runs the demo shop in memory and finds its clients and pets.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { demoShopSuite } from './demoShop.mjs';

describe('the page in demo mode', { timeout: 120_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;
  const requests = [];

  before(async () => {
    ({ page, problems } = await shop.newPage());
    page.on('request', (request) => requests.push(new URL(request.url()).pathname));
  });

  const palette = () => page.getByRole('dialog', { name: 'Search Tolvane' });

  /** Types `text` into the palette and answers its results once the first one is titled `firstTitle`. */
  async function search(text, firstTitle) {
    await palette().getByRole('combobox').fill(text);
    await page.waitForFunction(
      (title) => document.querySelector('[role="option"] .search-result__title')?.textContent === title,
      firstTitle,
    );
    return palette()
      .getByRole('option')
      .evaluateAll((options) =>
        options.map((option) => ({
          title: option.querySelector('.search-result__title').textContent,
          subtitle: option.querySelector('.search-result__description').textContent,
          kind: option.querySelector('.search-result__kind').textContent,
        })),
      );
  }

  it('boots into demo mode and shows the shell of the demo shop', async () => {
    await page.goto(shop.url);
    await page.getByRole('complementary', { name: 'Primary' }).waitFor();
    await page.locator('.demo-indicator', { hasText: 'Demo mode' }).waitFor();
    assert.equal(await page.locator('.topbar__context').textContent(), 'Mossgate Grooming Co.');
    assert.equal(await page.evaluate(() => window.__TOLVANE_BRIDGE__), undefined);
    // The demo shop's code arrived as a chunk of its own, and nothing asked for a native command.
    assert.ok(
      requests.some((path) => /^\/assets\/demo-[0-9a-f]{8}\.js$/.test(path)),
      requests.join('\n'),
    );
    assert.equal(requests.filter((path) => path.startsWith('/__ipc/')).length, 0);
  });

  it('finds the demo clients by name and by phone digits with Ctrl+K', async () => {
    await page.keyboard.press('Control+k');
    const byName = await search('Hartwell', 'Amelia Hartwell');
    assert.deepEqual(byName[0], { title: 'Amelia Hartwell', subtitle: '(541) 555-1100', kind: 'Client' });

    const byPhone = await search('555-1107', 'Hugo Sandoval');
    assert.deepEqual(byPhone[0], { title: 'Hugo Sandoval', subtitle: '(541) 555-1107', kind: 'Client' });
  });

  it('finds the demo pets with their breed, owner and warnings, and opens one', async () => {
    const pets = await search('Honey', 'Honey');
    assert.deepEqual(pets[0], { title: 'Honey', subtitle: 'Goldendoodle · Jasper Quinlan', kind: 'ALLERGY' });

    await page.keyboard.press('Enter');
    await palette().waitFor({ state: 'detached' });
    assert.equal(new URL(page.url()).hash, '#/pets/pet-13');
    await page.getByRole('heading', { level: 1, name: 'Pets' }).waitFor();
  });

  it("finds today's visits, dated by the fixed clock in the shop's time zone", async () => {
    await page.keyboard.press('Control+k');
    const visits = await search('in progress', 'Clover · 2025-03-12T14:30:00.000Z');
    assert.equal(visits.length, 1, JSON.stringify(visits));
    assert.match(visits[0].subtitle, /^in progress · /);
    await page.keyboard.press('Escape');
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
