// A small WebDriver client for WebKitWebDriver: the few W3C WebDriver
// commands the window tests use, over plain HTTP and JSON, with no
// dependencies beyond Node.
//
//   const driver = await startDriver(env);
//   const session = await driver.openSession({ 'webkitgtk:browserOptions': { binary, args } });
//   const [heading] = await session.findAll('//h1');
//   console.log(await session.accessible(heading));  // { role: 'heading', name: '…' }
//   await session.close();
//   await driver.stop();

import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

// The key under which WebDriver names a web element.
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

/** A port that was free a moment ago on the loopback interface. */
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer().once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/**
 * Polls `probe` until it answers something other than undefined or null, and
 * answers that; throws "waited <n> s for <what>" when time runs out. The probe's
 * own failures count as "not yet". Null counts as "not yet" because WebDriver
 * hands a page script's undefined back as null.
 */
export async function waitFor(what, probe, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const answer = await probe();
      if (answer !== undefined && answer !== null) return answer;
    } catch (error) {
      lastError = error;
    }
    await sleep(100);
  }
  const cause = lastError === undefined ? '' : ` (last error: ${lastError.message})`;
  throw new Error(`waited ${timeoutMs / 1000} s for ${what}${cause}`);
}

async function request(method, url, body) {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const { value } = await response.json();
  if (!response.ok) throw new Error(`${method} ${new URL(url).pathname}: ${value.error}: ${value.message}`);
  return value;
}

class Session {
  #base;

  constructor(driverUrl, id, capabilities) {
    this.#base = `${driverUrl}/session/${id}`;
    this.capabilities = capabilities;
  }

  #call(method, path, body) {
    return request(method, `${this.#base}${path}`, body);
  }

  url() {
    return this.#call('GET', '/url');
  }

  /** Every element the XPath expression selects, in document order. */
  async findAll(xpath) {
    const found = await this.#call('POST', '/elements', { using: 'xpath', value: xpath });
    return found.map((element) => element[elementKey]);
  }

  /** The element's role and name in the accessibility tree. */
  async accessible(element) {
    const [role, name] = await Promise.all([
      this.#call('GET', `/element/${element}/computedrole`),
      this.#call('GET', `/element/${element}/computedlabel`),
    ]);
    return { role, name };
  }

  /** The element's place and size on the page, in CSS pixels. */
  rect(element) {
    return this.#call('GET', `/element/${element}/rect`);
  }

  click(element) {
    return this.#call('POST', `/element/${element}/click`, {});
  }

  /** Types `text` into the element key by key; "\uE004" is Tab. */
  type(element, text) {
    return this.#call('POST', `/element/${element}/value`, { text });
  }

  /** A DOM property of the element, such as an input's `value`. */
  property(element, name) {
    return this.#call('GET', `/element/${element}/property/${name}`);
  }

  /** Sets the window's outer size in CSS pixels. */
  resize(width, height) {
    return this.#call('POST', '/window/rect', { width, height });
  }

  /** A PNG of what the window shows, as base64 text. */
  screenshot() {
    return this.#call('GET', '/screenshot');
  }

  /** Runs `script` in the page; its last argument is the callback that answers. */
  executeAsync(script, args = []) {
    return this.#call('POST', '/execute/async', { script, args });
  }

  execute(script, args = []) {
    return this.#call('POST', '/execute/sync', { script, args });
  }

  refresh() {
    return this.#call('POST', '/refresh', {});
  }

  /** Ends the session, which closes the browser's window. */
  close() {
    return this.#call('DELETE', '');
  }
}

/**
 * Starts WebKitWebDriver on a free loopback port with `env`, for at most
 * `lifetimeSeconds`. It starts the browser named in a session's capabilities
 * with that environment too, and the browser's standard output and error land
 * in `output()` with the driver's.
 */
export async function startDriver(env, lifetimeSeconds = 590) {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  // timeout ends a driver that outlives a test ended from outside.
  const child = spawn('timeout', ['-k', '5', String(lifetimeSeconds), 'WebKitWebDriver', `--port=${port}`], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  const ended = new Promise((resolve) => child.once('close', resolve));
  const endedEarly = new Promise((_, reject) => {
    child.once('error', reject);
    child.once('close', (status) => reject(new Error(`WebKitWebDriver ended with status ${status}: ${output}`)));
  });

  const driver = {
    output: () => output,
    async openSession(alwaysMatch) {
      const created = await request('POST', `${url}/session`, { capabilities: { alwaysMatch } });
      return new Session(url, created.sessionId, created.capabilities);
    },
    /** Ends the driver; resolves once it and the browser it started (which shares its output) have ended. */
    async stop(timeoutMs = 20_000) {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      let timer;
      const late = new Promise((_, reject) => {
        const message = `WebKitWebDriver or its browser still ran after ${timeoutMs / 1000} s`;
        timer = setTimeout(() => reject(new Error(message)), timeoutMs);
      });
      await Promise.race([ended, late]).finally(() => clearTimeout(timer));
    },
  };
  const ready = waitFor('WebKitWebDriver to answer on its port', async () =>
    (await request('GET', `${url}/status`)).ready ? true : undefined,
  );
  await Promise.race([ready, endedEarly]);
  return driver;
}
