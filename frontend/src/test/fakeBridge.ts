import { vi } from 'vitest';
import type { TolvaneBridge } from '../runtime/bridge';

/** Installs a bridge whose commands answer from the given handlers; unknown commands reject like the native router. */
export function installFakeBridge(handlers: Record<string, (args: Record<string, unknown>) => Promise<unknown>>) {
  const invoke = vi.fn<TolvaneBridge['invoke']>((command, args) => {
    const handler = handlers[command];
    return handler ? handler(args) : Promise.reject(`Command ${command} not found`);
  });
  window.__TOLVANE_BRIDGE__ = { invoke };
  return invoke;
}
