// The desktop shell (and the test host) injects one bridge object before the
// page's scripts run. Its presence is what separates desktop mode from a plain
// browser, and it is the page's only way to reach native commands.
import { SentenceError } from '../helpers/failureSentence';

export interface TolvaneBridge {
  /** Runs a native command; rejects with the command's user sentence (a string). */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __TOLVANE_BRIDGE__?: TolvaneBridge;
  }
}

function injectedBridge(): TolvaneBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const bridge: unknown = window.__TOLVANE_BRIDGE__;
  return typeof bridge === 'object' && bridge !== null ? (bridge as TolvaneBridge) : undefined;
}

export function isDesktopShell(): boolean {
  return injectedBridge() !== undefined;
}

/** The bridge's refusal as the page handles it: its sentence in a `SentenceError`; anything else unchanged. */
export function bridgeFailure(reason: unknown): unknown {
  return typeof reason === 'string' ? new SentenceError(reason) : reason;
}

/**
 * Invokes a native command with named arguments. The answer is unchecked JSON:
 * callers read it through their own record readers before showing anything. A
 * refusal rejects with the command's sentence in a `SentenceError`.
 */
export function invokeCommand<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const bridge = injectedBridge();
  if (bridge === undefined) {
    return Promise.reject(new Error(`Native command ${command} needs the desktop shell.`));
  }
  return bridge.invoke(command, args).catch((reason: unknown) => {
    throw bridgeFailure(reason);
  }) as Promise<T>;
}
