import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { postCommand, startTestHost } from './testHost.mjs';

describe('the native test host', { timeout: 60_000 }, () => {
  let host;

  before(async () => {
    host = await startTestHost();
  });

  after(async () => {
    await host?.stop();
  });

  it('refuses IPC requests without the right token, Host or Origin', async () => {
    const foreign = [
      ['no token', {}],
      ['a wrong token', { token: 'not-the-token' }],
      ['a foreign Host', { token: host.token, headers: { Host: `tolvane.example:${host.port}` } }],
      ['a foreign Origin', { token: host.token, headers: { Origin: 'http://tolvane.example' } }],
    ];
    for (const [name, options] of foreign) {
      const { status } = await postCommand(host, 'health_check', options);
      assert.equal(status, 403, `request with ${name}`);
    }
  });

  it('answers commands sent with the token', async () => {
    const health = await postCommand(host, 'health_check', { token: host.token, headers: { Origin: host.origin } });
    assert.equal(health.status, 200);
    assert.deepEqual(JSON.parse(health.text), { ok: true, value: 'Tolvane is ready' });

    const unknown = await postCommand(host, 'nope', { token: host.token });
    assert.equal(unknown.status, 200);
    assert.deepEqual(JSON.parse(unknown.text), { ok: false, error: 'Command nope not found' });
  });

  it('exits with status 0 on SIGTERM', async () => {
    const status = await host.stop();
    host = undefined;
    assert.deepEqual(status, { code: 0, signal: null });
  });

  it('says that a host binary which does not exist did not start, instead of waiting for it', async () => {
    const configured = process.env.TOLVANE_TEST_HOST;
    process.env.TOLVANE_TEST_HOST = '/nonexistent/tolvane-test-host';
    try {
      await assert.rejects(startTestHost(), /The test host at \/nonexistent\/tolvane-test-host did not start: spawn .* ENOENT/);
    } finally {
      if (configured === undefined) delete process.env.TOLVANE_TEST_HOST;
      else process.env.TOLVANE_TEST_HOST = configured;
    }
  });
});
