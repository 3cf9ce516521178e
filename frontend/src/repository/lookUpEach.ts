import { mostCallsPerBatch } from './gatherRepositoryCalls';

/**
 * Look-ups running at once: three full batches of the bridge, so that two
 * long runs side by side (a screen's clients and pets) keep as many messages
 * in flight as the browser opens connections to one host, and the native
 * workers find the next batch waiting whenever they finish one.
 */
export const lookUpsInFlight = 3 * mostCallsPerBatch;

/** Look-ups that start as their ids arrive: `add` ids as a list comes in, then await `found`. */
export interface LookUpsAsIdsArrive<T> {
  /** Queues each id not asked for before; the look-ups start at once, within the bound. */
  add(ids: Iterable<string>): void;
  /** The records found by id once every added id is answered; the first failed look-up fails it. */
  found(): Promise<Map<string, T>>;
}

/**
 * Looks each distinct id up once, with at most `inFlight` look-ups running at
 * a time, the ids added as they become known (a screen can start on the
 * clients of a list's first page while the other pages are on their way).
 * An id the repository no longer knows is left out of the records found. A
 * caller that would rather show a record as unknown than fail passes a
 * `lookUp` that answers null on failure.
 *
 * The look-ups started together travel together over the desktop bridge
 * (gatherRepositoryCalls.ts), so the bound is large: what costs is each
 * message, not each record.
 */
export function lookUpAsIdsArrive<T>(
  lookUp: (id: string) => Promise<T | null | undefined>,
  inFlight = lookUpsInFlight,
): LookUpsAsIdsArrive<T> {
  const asked = new Set<string>();
  const waiting: string[] = [];
  const records = new Map<string, T>();
  const workers: Promise<void>[] = [];
  let working = 0;
  const worker = async () => {
    try {
      for (let id = waiting.shift(); id !== undefined; id = waiting.shift()) {
        const record = await lookUp(id);
        if (record !== null && record !== undefined) records.set(id, record);
      }
    } finally {
      // In the same step that found the queue empty: an `add` that runs
      // next sees this worker gone and starts another.
      working -= 1;
    }
  };
  return {
    add(ids) {
      for (const id of ids) {
        if (asked.has(id)) continue;
        asked.add(id);
        waiting.push(id);
      }
      while (working < inFlight && waiting.length > 0) {
        working += 1;
        const running = worker();
        // Handled here so that a failure before `found` is awaited is not
        // reported as unhandled; `found` still fails with it.
        running.catch(() => undefined);
        workers.push(running);
      }
    },
    async found() {
      for (let started = workers.splice(0); started.length > 0; started = workers.splice(0)) await Promise.all(started);
      return records;
    },
  };
}

/** Every distinct id of `ids` looked up (see `lookUpAsIdsArrive`), answered by id. */
export function lookUpEach<T>(
  ids: Iterable<string>,
  lookUp: (id: string) => Promise<T | null | undefined>,
  inFlight = lookUpsInFlight,
): Promise<Map<string, T>> {
  const lookUps = lookUpAsIdsArrive(lookUp, inFlight);
  lookUps.add(ids);
  return lookUps.found();
}
