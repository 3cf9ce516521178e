// Starts the native test host (the real back end serving the embedded page over
// loopback HTTP) in fresh temporary data and log folders.
import { execFile, spawn } from 'node:child_process';
import { copyFile, mkdir, mkdtemp, rm } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';

const readyLine = /^listening (http:\/\/127\.0\.0\.1:(\d+))\/\?token=(\S+)$/;
// A sanitizer build starting beside other suites on a busy machine has taken
// more than 20 s; the wait ends as soon as the ready line comes.
const defaultStartTimeoutMs = 60_000;

export function testHostPath() {
  const configured = process.env.TOLVANE_TEST_HOST;
  if (configured) return configured;
  return new URL('../../build/asan/src/testhost/tolvane-test-host', import.meta.url).pathname;
}

/**
 * Resolves once the host has printed its one ready line. `stop()` sends SIGTERM,
 * waits for the exit, removes the temporary folders and answers {code, signal}.
 * `prepareData(dataDir)`, when given, runs before the host starts, to place a
 * shop's files in its data folder.
 */
export async function startTestHost({ prepareData, startTimeoutMs = defaultStartTimeoutMs } = {}) {
  const root = await mkdtemp(join(tmpdir(), 'tolvane-e2e-'));
  const dataDir = join(root, 'data');
  const logDir = join(root, 'logs');
  if (prepareData) await prepareData(dataDir);
  const child = spawn(testHostPath(), ['--data-dir', dataDir, '--log-dir', logDir], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.setEncoding('utf8').on('data', (chunk) => {
    stderr += chunk;
  });
  // A binary that cannot be started at all ends in 'error' alone, with no 'exit'.
  const exited = new Promise((resolve) => {
    child.once('exit', (code, signal) => resolve({ code, signal }));
    child.once('error', () => resolve({ code: null, signal: null }));
  });

  const lines = createInterface({ input: child.stdout });
  try {
    const match = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ready line within ${startTimeoutMs} ms`)), startTimeoutMs);
      child.once('error', reject);
      exited.then(({ code, signal }) => reject(new Error(`exited early (code ${code}, signal ${signal})`)));
      // Log records may precede the ready line; stdout keeps draining after it
      // so the host never blocks on a full pipe.
      lines.on('line', (line) => {
        const parsed = readyLine.exec(line);
        if (parsed) {
          clearTimeout(timer);
          resolve(parsed);
        }
      });
    });
    const [, origin, port, token] = match;
    return {
      origin,
      port: Number(port),
      token,
      url: `${origin}/?token=${token}`,
      dataDir,
      logDir,
      async stop() {
        if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
        const status = await exited;
        await rm(root, { recursive: true, force: true });
        return status;
      },
    };
  } catch (error) {
    child.kill('SIGKILL');
    await exited;
    await rm(root, { recursive: true, force: true });
    throw new Error(`The test host at ${testHostPath()} did not start: ${error.message}\n${stderr}`);
  }
}

/**
 * Starts the host on a copy of the shop database at `shopPath` (such as the
 * generated large shop; the file itself is never written) and marks the copy as
 * set up, since a generated shop has never been through the first-run setup and
 * the page would open on it. Copying a large shop and opening it takes a while,
 * so the start may take up to `startTimeoutMs`.
 */
export async function startLargeShopHost(shopPath, { startTimeoutMs = 300_000 } = {}) {
  const host = await startTestHost({
    startTimeoutMs,
    async prepareData(dataDir) {
      await mkdir(dataDir, { recursive: true });
      await copyFile(shopPath, join(dataDir, 'tolvane.sqlite3'));
    },
  });
  try {
    await callRepository(host, 'updateShopSettings', [{ firstRunComplete: true }]);
  } catch (error) {
    await host.stop();
    throw error;
  }
  return host;
}

/**
 * POSTs a command to the host's IPC endpoint. node:http lets the test send a
 * foreign Host or Origin, which browsers would never allow a page to forge.
 */
export function postCommand(host, command, { token, headers = {}, body = {} } = {}) {
  const payload = JSON.stringify(body);
  const allHeaders = { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(payload), ...headers };
  if (token !== undefined) allHeaders['X-Tolvane-Token'] = token;
  return new Promise((resolve, reject) => {
    const req = request(
      { host: '127.0.0.1', port: host.port, method: 'POST', path: `/__ipc/${command}`, headers: allHeaders },
      (res) => {
        let text = '';
        res.setEncoding('utf8').on('data', (chunk) => {
          text += chunk;
        });
        res.on('end', () => resolve({ status: res.statusCode, text }));
      },
    );
    req.on('error', reject);
    req.end(payload);
  });
}

/**
 * Runs one repository operation the way the page does and answers its value;
 * a refusal rejects with the native sentence.
 */
export async function callRepository(host, operation, args = []) {
  const { status, text } = await postCommand(host, 'tolvane_repository', {
    token: host.token,
    body: { operation, args },
  });
  if (status !== 200) throw new Error(`tolvane_repository answered HTTP ${status}`);
  const answer = JSON.parse(text);
  if (!answer.ok) throw new Error(answer.error);
  return answer.value;
}

/** Runs a native command and answers {ok, value} or {ok, error} as the host sends it. */
export async function callCommand(host, command, args = {}) {
  const { text } = await postCommand(host, command, { token: host.token, body: args });
  return JSON.parse(text);
}

/** Queues what the host's next native dialogs answer (a path, a list of paths, a button label or null for cancel). */
export async function queueDialogAnswers(host, answers) {
  const { status } = await fetch(`${host.origin}/__test/dialogs`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Tolvane-Token': host.token },
    body: JSON.stringify({ answers }),
  });
  if (status !== 204) throw new Error(`queueing dialog answers answered HTTP ${status}`);
}

/** The folders and files the page asked the host to open with the system, in order. */
export async function openedPaths(host) {
  const response = await fetch(`${host.origin}/__test/opened-paths`, { headers: { 'X-Tolvane-Token': host.token } });
  return response.json();
}

/** Rows of the host's shop database, read from its file with the sqlite3 shell (read-only). */
export async function storedRows(host, sql) {
  const { stdout } = await promisify(execFile)('sqlite3', ['-readonly', '-json', join(host.dataDir, 'tolvane.sqlite3'), sql]);
  return stdout.trim() === '' ? [] : JSON.parse(stdout);
}

/**
 * The rows `sql` reads once `holds(rows)` is true, read again every 100 ms for
 * up to 15 s: for a write the page makes on its own time, such as a store
 * after typing pauses. Fails with the last rows read.
 */
export async function waitForStoredRows(host, sql, holds) {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const rows = await storedRows(host, sql);
    if (holds(rows)) return rows;
    if (Date.now() > deadline) throw new Error(`the stored rows never came to hold: ${JSON.stringify(rows)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
