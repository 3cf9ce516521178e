// The Reports screen against the native test host: the demo shop seeded with
// one service and one groomer named the way a spreadsheet would misread them,
// the figures read by the native report, and the CSV written where the save
// dialog pointed.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, openShopPage } from './browser.mjs';
import { callRepository, queueDialogAnswers, startTestHost } from './testHost.mjs';
import { demoNow } from './demoShop.mjs';

const fixture = new URL('../../tests/fixtures/demo_seed_payload.json', import.meta.url);
const formulaService = '=Full Groom, "Deluxe"';
const formulaGroomer = '@Maren';

/** The demo payload with Full Groom and Maren renamed wherever the report reads their names. */
async function payloadWithFormulaNames() {
  const payload = JSON.parse(await readFile(fixture, 'utf8'));
  const rename = (name) => (name === 'Full Groom' ? formulaService : name);
  for (const service of payload.services) service.name = rename(service.name);
  for (const visit of payload.appointments) for (const line of visit.services) line.serviceName = rename(line.serviceName);
  for (const sale of payload.transactions) for (const item of sale.items) item.description = rename(item.description);
  payload.staff.find((member) => member.displayName === 'Maren').displayName = formulaGroomer;
  return payload;
}

describe('the Reports screen against the native test host', { timeout: 180_000 }, () => {
  let host;
  let browser;
  let page;
  let problems;
  let folder;

  const dateField = (name) => page.getByLabel(name, { exact: true });
  const tile = (name) => page.getByRole('region', { name, exact: true });
  const exportButton = () => page.getByRole('button', { name: 'Export CSV' });

  before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'tolvane-reports-'));
    host = await startTestHost();
    await callRepository(host, 'seedDemoShop', [await payloadWithFormulaNames()]);
    browser = await launchChromium();
    ({ page, problems } = await openShopPage(browser, { now: demoNow }));
    await page.goto(`${host.url}#/reports`);
    await tile('Completed revenue').waitFor();
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  it('shows the native refusal of a range that ends before it begins', async () => {
    await dateField('From').fill('3/20/2025');
    await page.getByRole('alert').filter({ hasText: 'Report end date must be after its start date.' }).waitFor();
    assert.equal(await exportButton().isDisabled(), true);
    await page.getByRole('button', { name: 'This month', exact: true }).click();
    await tile('Completed revenue').waitFor();
  });

  it('writes the CSV to the file the save dialog chose, byte for byte as built', async () => {
    const target = join(folder, 'march.csv');
    await queueDialogAnswers(host, [target]);
    await exportButton().click();
    await page.getByRole('status').filter({ hasText: `Saved ${target}` }).waitFor();

    const bytes = await readFile(target);
    const text = bytes.toString('utf8');
    assert.equal(Buffer.from(text, 'utf8').equals(bytes), true, 'UTF-8 text');
    assert.equal(text.startsWith('Section,Record,Metric,Value\r\n'), true);
    assert.equal(text.endsWith('\r\n'), true);
    assert.equal(text.replaceAll('\r\n', '').includes('\n'), false, 'no bare line feeds');

    // The figures are the native report's for the month's local days.
    const report = await callRepository(host, 'getReports', [
      { from: '2025-03-01T06:00:00.000Z', to: '2025-03-13T05:00:00.000Z' },
    ]);
    const rows = text.split('\r\n');
    const cents = (value) => `${Math.trunc(value / 100)}.${String(value % 100).padStart(2, '0')}`;
    assert.ok(rows.includes(`Revenue,All transactions,Total,${cents(report.revenue.totalCents)}`));
    assert.ok(rows.includes(`Revenue,All transactions,Transaction count,${report.revenue.transactionCount}`));
    const groomer = report.groomers.find((row) => row.groomerName === formulaGroomer);
    assert.ok(rows.includes(`Groomer production,'@Maren,Appointments,${groomer.appointments}`));
    const service = report.services.find((row) => row.serviceName === formulaService);
    assert.ok(rows.includes(`Services,"'=Full Groom, ""Deluxe""",Revenue,${cents(service.revenueCents)}`));
    assert.equal(rows.filter((row) => row.includes(',Quantity,')).length, report.services.length);
  });

  it('says so when the save dialog is cancelled, and writes nothing', async () => {
    const target = join(folder, 'cancelled.csv');
    await queueDialogAnswers(host, [null]);
    await exportButton().click();
    await page.getByRole('status').filter({ hasText: 'Export cancelled.' }).waitFor();
    await assert.rejects(stat(target));
  });

  it('raised no console error, failed request or page error', () => {
    assert.deepEqual(problems, []);
  });
});
