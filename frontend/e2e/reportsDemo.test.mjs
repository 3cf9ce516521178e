// The Reports screen in a plain browser: the demo shop in memory, a fixed
// clock and time zone. The demo menu is served with one service and one
// groomer renamed the way a spreadsheet would misread them, so the saved CSV
// shows its quoting and its guard against formulas.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { before, describe, it } from 'node:test';
import { namesAlongTab, resultsDir } from './browser.mjs';
import { demoShopSuite } from './demoShop.mjs';

const formulaService = '=Full Groom, "Deluxe"';
const formulaGroomer = '@Maren';

describe('the Reports screen in demo mode', { timeout: 180_000 }, () => {
  const shop = demoShopSuite();
  let page;
  let problems;

  const preset = (name) => page.getByRole('button', { name, exact: true });
  const dateField = (name) => page.getByLabel(name, { exact: true });
  const exportButton = () => page.getByRole('button', { name: 'Export CSV' });
  const tile = (name) => page.getByRole('region', { name, exact: true });
  const days = async () => [await dateField('From').inputValue(), await dateField('Through').inputValue()];

  before(async () => {
    ({ page, problems } = await shop.newPage());
    await page.route(/\/assets\/demoMenu-[0-9a-f]{8}\.js$/, async (route) => {
      const response = await route.fetch();
      const code = (await response.text())
        .replace('`Full Groom`', `\`${formulaService}\``)
        .replace('firstName:`Maren`', `firstName:\`${formulaGroomer}\``);
      assert.ok(code.includes(formulaService) && code.includes(formulaGroomer), 'the demo menu names were renamed');
      await route.fulfill({ response, body: code });
    });
    await page.goto(`${shop.url}#/reports`);
    await page.getByRole('heading', { level: 1, name: 'Reports' }).waitFor();
  });

  it('opens on this month and sets the days of each preset', async () => {
    await page.getByText('Revenue and shop activity, focused on decisions you can act on.').waitFor();
    await tile('Completed revenue').waitFor();
    assert.equal(await preset('This month').getAttribute('aria-pressed'), 'true');
    assert.deepEqual(await days(), ['03/01/2025', '03/12/2025']);

    for (const [name, from] of [
      ['This week', '03/10/2025'],
      ['Today', '03/12/2025'],
      ['This month', '03/01/2025'],
    ]) {
      await preset(name).click();
      assert.deepEqual(await days(), [from, '03/12/2025'], name);
      assert.equal(await preset(name).getAttribute('aria-pressed'), 'true');
    }
    // Custom only marks itself; the days stay.
    await preset('Custom').click();
    assert.deepEqual(await days(), ['03/01/2025', '03/12/2025']);
    assert.equal(await preset('Custom').getAttribute('aria-pressed'), 'true');
    // Editing a day marks the range custom.
    await preset('This week').click();
    await dateField('From').fill('3/3/2025');
    assert.equal(await preset('Custom').getAttribute('aria-pressed'), 'true');
  });

  it('shows the repository’s refusal of a range that ends before it begins, and no report', async () => {
    await dateField('From').fill('03202025');
    await page.getByRole('alert').filter({ hasText: 'Report range must end after it begins.' }).waitFor();
    assert.equal(await tile('Completed revenue').count(), 0);
    assert.equal(await exportButton().isDisabled(), true);
  });

  it('keeps the last report while a date field is empty', async () => {
    await preset('This month').click();
    await tile('Completed revenue').waitFor();
    const revenue = await tile('Completed revenue').textContent();
    await dateField('Through').fill('');
    assert.equal(await dateField('Through').inputValue(), '');
    await page.waitForTimeout(200);
    assert.equal(await tile('Completed revenue').textContent(), revenue);
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.equal(await exportButton().isEnabled(), true);
    await preset('This month').click();
  });

  it('saves the figures on screen as CSV with CR LF rows, quoting and text kept from running as formulas', async () => {
    await tile('Completed revenue').waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), exportButton().click()]);
    const fileName = 'tolvane-reports-2025-03-01-to-2025-03-12.csv';
    assert.equal(download.suggestedFilename(), fileName);
    await page.getByRole('status').filter({ hasText: `Saved ${fileName}` }).waitFor();

    const text = await readFile(await download.path(), 'utf8');
    assert.ok(text.endsWith('\r\n'));
    const rows = text.slice(0, -2).split('\r\n');
    assert.equal(rows[0], 'Section,Record,Metric,Value');
    assert.ok(rows.every((row) => !row.includes('\n') && !row.includes('\r')));

    // The quoted, guarded names, and the total the first tile shows.
    assert.ok(rows.some((row) => row.startsWith(`Services,"'=Full Groom, ""Deluxe""",Revenue,`)), 'service row quoted and guarded');
    assert.ok(rows.some((row) => row.startsWith(`Groomer production,'@Maren,Appointments,`)), 'groomer row guarded');
    const total = rows.find((row) => row.startsWith('Revenue,All transactions,Total,')).split(',').at(-1);
    assert.match(await tile('Completed revenue').textContent(), new RegExp(`\\$${Number(total).toLocaleString('en-US', { minimumFractionDigits: 2 }).replace('.', '\\.')}`));

    // Every service sold is in the file; the chart names at most eight.
    const servicesInFile = rows.filter((row) => row.includes(',Quantity,')).length;
    assert.ok(servicesInFile >= 1);
    await page.getByText(`Top ${Math.min(8, servicesInFile)} services`).waitFor();

    // Hovering a bar names its revenue as money.
    const bathRevenue = rows.find((row) => row.startsWith('Services,Bath & Brush,Revenue,')).split(',').at(-1);
    const chart = page.getByRole('img', { name: 'Service revenue chart' });
    const label = await chart.getByText('Bath & Brush', { exact: true }).boundingBox();
    const plot = await chart.boundingBox();
    await page.mouse.move(plot.x + plot.width / 2, label.y + label.height / 2);
    await page.getByText(`Revenue: $${Number(bathRevenue).toLocaleString('en-US', { minimumFractionDigits: 2 })}`).waitFor();

    await page.getByRole('button', { name: 'Dismiss' }).click();
    assert.equal(await page.getByText(`Saved ${fileName}`).count(), 0);
  });

  it('reaches every control with Tab, named as on screen', async () => {
    await exportButton().focus();
    assert.deepEqual(await namesAlongTab(page, 6), ['Export CSV', 'Today', 'This week', 'This month', 'Custom', 'From', 'Through']);
  });

  it('looks right in the light and dark themes (screenshots at 1440×900)', async () => {
    await tile('Completed revenue').waitFor();
    await page.evaluate(() => document.activeElement?.blur());
    for (const theme of ['light', 'dark']) {
      await page.evaluate((value) => {
        document.documentElement.dataset.theme = value;
        document.documentElement.style.colorScheme = value;
      }, theme);
      await page.mouse.move(0, 0);
      await page.screenshot({ path: `${resultsDir}reports-${theme}.png` });
      await page.locator('#main-content').evaluate((content) => content.scrollTo(0, content.scrollHeight));
      await page.screenshot({ path: `${resultsDir}reports-${theme}-lower.png` });
      await page.locator('#main-content').evaluate((content) => content.scrollTo(0, 0));
    }
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
