import { mostCallsPerBatch } from './gatherRepositoryCalls';

/**
 * Look-ups running at once: three full batches of the bridge, so that two
 * long runs side by side (a screen's clients and pets) keep as many messages
 * in flight as the browser opens connections to one host, and the native
 * workers find the next batch waiting whenever they finish one.
 */
export const lookUpsInFlight = 3 * mostCallsPerBatch;

/**
 * Looks each distinct id up once, with at most `inFlight` look-ups running at
 * a time, and answers the records found by id (an id the repository no longer
 * knows is left out). The first failed look-up fails the whole answer; a
 * caller that would rather show a record as unknown passes a `lookUp` that
 * answers null on failure.
 *
 * The look-ups started together travel together over the desktop bridge
 * (gatherRepositoryCalls.ts), so the bound is large: what costs is each
 * message, not each record.
 */
export async function lookUpEach<T>(
  ids: Iterable<string>,
  lookUp: (id: string) => Promise<T | null | undefined>,
  inFlight = lookUpsInFlight,
): Promise<Map<string, T>> {
  const waiting = [...new Set(ids)];
  const found = new Map<string, T>();
  const worker = async () => {
    for (let id = waiting.shift(); id !== undefined; id = waiting.shift()) {
      const record = await lookUp(id);
      if (record !== null && record !== undefined) found.set(id, record);
    }
  };
  await Promise.all(Array.from({ length: Math.min(inFlight, waiting.length) }, worker));
  return found;
}
