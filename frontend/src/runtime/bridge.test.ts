// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { invokeCommand, isDesktopShell, type TolvaneBridge } from './bridge';
import { SentenceError } from '../helpers/failureSentence';

describe('isDesktopShell', () => {
  it.each([
    ['no bridge', undefined, false],
    ['a null bridge', null, false],
    ['a bridge object', { invoke: () => Promise.resolve(null) }, true],
  ])('with %s answers %s', (_case, bridge, expected) => {
    if (bridge !== undefined) window.__TOLVANE_BRIDGE__ = bridge as unknown as TolvaneBridge;
    expect(isDesktopShell()).toBe(expected);
  });
});

describe('invokeCommand', () => {
  it('passes the command and its named arguments, defaulting to an empty object', async () => {
    const invoke = installFakeBridge({ create_backup: async (args) => ({ echoed: args }) });
    await expect(invokeCommand('create_backup', { kind: 'manual' })).resolves.toEqual({ echoed: { kind: 'manual' } });
    await invokeCommand('create_backup');
    expect(invoke.mock.calls).toEqual([
      ['create_backup', { kind: 'manual' }],
      ['create_backup', {}],
    ]);
  });

  it('rejects with the native sentence, as it came, in a SentenceError', async () => {
    installFakeBridge({ create_backup: () => Promise.reject(' Another backup is running. ') });
    const failure = await invokeCommand('create_backup').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(SentenceError);
    expect((failure as SentenceError).message).toBe(' Another backup is running. ');
  });

  it('passes on a rejection that is not a sentence unchanged, so its text is never shown', async () => {
    const unreadable = new SyntaxError('Unexpected token < in JSON at position 0');
    installFakeBridge({ create_backup: () => Promise.reject(unreadable) });
    await expect(invokeCommand('create_backup')).rejects.toBe(unreadable);
  });

  it('refuses to run outside the desktop shell', async () => {
    await expect(invokeCommand('health_check')).rejects.toThrow('Native command health_check needs the desktop shell.');
  });
});
