// The CSV import wizard on the largest file it takes, in headless Chromium
// against the release test host: a 25 MB CSV of 300,000 lines (the header
// and 299,999 clients).
//   - from the file reaching the page to every row read, matched and checked
//     (the validation verdict on screen), with the browser's Long Tasks
//     entries (50 ms and more) of that span: none may pass 100 ms;
//   - the run: the pre-import backup and the one executeImport through the
//     bridge, each from request to answer, and the click to the results.
// Not a test: run it by hand and read the figures beside the load average.
//   TOLVANE_TEST_HOST=build/bench/src/testhost/tolvane-test-host node bench/import_wizard_browser.mjs
import { mkdtemp, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from '../frontend/e2e/browser.mjs';
import { callRepository, startTestHost } from '../frontend/e2e/testHost.mjs';
import { loadAverage as load } from './browserBench.mjs';

const lines = 300_000;
const fileBytes = 24_900_000;

/** A client export of exactly `lines` lines and close to `fileBytes` bytes, notes padding each row. */
function clientExport() {
  const header = 'First Name,Last Name,Phone,Email,City,Notes';
  const rows = [];
  for (let index = 1; index < lines; index += 1) {
    const phone = `541-555-${String(index % 10_000).padStart(4, '0')}`;
    rows.push(
      `Client${index},"Family ${index % 977}",${phone},client${index}@example.com,Fernhaven,`,
    );
  }
  const base = header.length + 1 + rows.reduce((sum, row) => sum + row.length + 1, 0);
  const notesPerRow = Math.floor((fileBytes - base) / rows.length);
  if (notesPerRow < 3) throw new Error('the rows leave no room for notes');
  const notes = `"${'n'.repeat(notesPerRow - 2)}"`;
  return `${header}\n${rows.map((row) => row + notes).join('\n')}\n`;
}

const folder = await mkdtemp(join(tmpdir(), 'tolvane-import-bench-'));
const file = join(folder, 'clients-300k.csv');
await writeFile(file, clientExport());
const size = (await stat(file)).size;

const host = await startTestHost({ startTimeoutMs: 60_000 });
const browser = await launchChromium();
try {
  await callRepository(host, 'updateShopSettings', [{ shopName: 'Bench Grooming', firstRunComplete: true }]);
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  page.setDefaultTimeout(600_000);
  await page.addInitScript(() => {
    window.__marks = {};
    window.__longTasks = [];
    new PerformanceObserver((list) =>
      window.__longTasks.push(...list.getEntries().map(({ startTime, duration }) => ({ startTime, duration }))),
    ).observe({ type: 'longtask' });
    // The moment the chosen file reaches the page.
    document.addEventListener(
      'change',
      (event) => {
        window.__marks.chosen ??= performance.now();
        window.__file ??= event.target.files?.[0];
      },
      true,
    );
    // Bridge calls by operation or command, from request to answer.
    window.__calls = [];
    const send = window.fetch.bind(window);
    window.fetch = async (url, init) => {
      if (!String(url).includes('/__ipc/')) return send(url, init);
      const body = JSON.parse(init.body);
      const call = { name: body.operation ?? String(url).split('/__ipc/')[1], start: performance.now() };
      window.__calls.push(call);
      const response = await send(url, init);
      await response.clone().text();
      call.end = performance.now();
      return response;
    };
  });
  const seen = (selector, mark) =>
    page.evaluate(
      ([selector, mark]) =>
        new Promise((resolve) => {
          const check = () => {
            if (document.querySelector(selector)) {
              window.__marks[mark] = performance.now();
              resolve();
            } else requestAnimationFrame(check);
          };
          check();
        }),
      [selector, mark],
    );

  const step = (what) => console.error(`… ${what}`);
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  await page.goto(`${host.url}#/settings/imports`);
  step('choosing the file');
  await page.getByLabel('Choose CSV file').setInputFiles(file);
  await seen('.import-source-card, .import-notice--danger', 'read');
  if ((await page.locator('.import-notice--danger').count()) > 0) {
    throw new Error(`the file was refused: ${await page.locator('.import-notice--danger').textContent()}`);
  }
  step('read');
  await page.getByRole('button', { name: 'Map CSV columns' }).click();
  await page.getByRole('button', { name: 'Validate records' }).click();
  await seen('.import-notice--success, .import-notice--danger', 'checked');
  const reading = await page.evaluate(() => {
    const { chosen, read, checked } = window.__marks;
    const tasks = window.__longTasks.filter(({ startTime }) => startTime >= chosen && startTime <= checked);
    return {
      read: read - chosen,
      checked: checked - chosen,
      longTasks: tasks.length,
      longestTask: Math.max(0, ...tasks.map(({ duration }) => duration)),
      verdict: document.querySelector('.import-notice strong')?.textContent,
    };
  });

  step('checked');
  // The floor beside it: decoding the same file's text, nothing more.
  const decodeOnly = await page.evaluate(async () => {
    const started = performance.now();
    await window.__file.text();
    return performance.now() - started;
  });
  await page.getByRole('button', { name: 'Review import' }).click();
  await page.getByRole('checkbox', { name: /I confirm the record type/ }).check();
  await page.evaluate(() => {
    window.__calls = [];
    window.__marks.run = performance.now();
  });
  await page.getByRole('button', { name: /^Create backup & import/ }).click();
  step('importing');
  await seen('.import-results__hero', 'done');
  const running = await page.evaluate(() => {
    const call = (name) => window.__calls.find((entry) => entry.name === name);
    const backup = call('create_backup');
    const importCall = call('executeImport');
    return {
      backup: backup.end - backup.start,
      executeImport: importCall.end - importCall.start,
      runToResults: window.__marks.done - window.__marks.run,
      // Between the backup's answer and the import's request: fingerprint and stored forms.
      preparing: importCall.start - backup.end,
      title: document.querySelector('.import-results__hero h2')?.textContent,
      line: document.querySelector('.import-results__hero p:nth-of-type(2)')?.textContent,
    };
  });

  const ms = (value) => `${value.toFixed(0)} ms`;
  console.log(`file: ${size.toLocaleString('en-US')} bytes, ${lines.toLocaleString('en-US')} lines`);
  console.log(`read (file chosen → parsed and matched): ${ms(reading.read)}`);
  console.log(`read and checked (file chosen → validation verdict): ${ms(reading.checked)} — ${reading.verdict}`);
  console.log(`baseline, decoding the file's text alone: ${ms(decodeOnly)}`);
  console.log(`long tasks in that span: ${reading.longTasks}, longest ${ms(reading.longestTask)}`);
  console.log(`pre-import backup (create_backup): ${ms(running.backup)}`);
  console.log(`fingerprint and stored forms of every row (page): ${ms(running.preparing)}`);
  console.log(`executeImport through the bridge: ${ms(running.executeImport)}`);
  console.log(`click → results: ${ms(running.runToResults)} — ${running.title}: ${running.line}`);
  // The bridge's floor beside the import: one light operation, request to answer.
  const floor = await page.evaluate(async () => {
    const started = performance.now();
    await window.__TOLVANE_BRIDGE__.invoke('tolvane_repository', { operation: 'getShopSettings', args: [] });
    return performance.now() - started;
  });
  console.log(`baseline, getShopSettings through the bridge: ${ms(floor)}`);
  console.log(`load average: ${load()}`);
} finally {
  await browser.close();
  await host.stop();
  await rm(folder, { recursive: true, force: true });
}
