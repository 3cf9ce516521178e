// Repository calls made in the same task travel together. Every call to the
// native side is one bridge message (in the test host one HTTP request), and
// a screen that looks up hundreds of records pays for the messages, not for
// the work: so the calls made before the page next yields are gathered and
// sent on the next task as one `tolvane_repository_batch` message (several,
// side by side, when there are many). A call made alone still travels as
// `tolvane_repository`. Each caller hears its own answer, or its own failure
// sentence, exactly as the single command would give it.
import { bridgeFailure } from '../runtime/bridge';
import type { InvokeFn } from './RepositoryClient';

/** The most calls the native side takes in one batch message. */
export const mostCallsPerBatch = 250;

/**
 * Batch messages sent side by side: a gathering of fewer calls than this
 * many full batches is still spread over this many messages (of two calls
 * at least), so that the native workers share it, since a batch runs its
 * calls one after another. Messages still in flight count against it: the
 * workers are busy with them, and spreading each refill of a long run of
 * look-ups would cut it into ever smaller messages. Fewer than the browser's
 * six connections to one host.
 */
export const batchesSideBySide = 4;

// What the page's bridge answers when a reply cannot be read.
const unreadableAnswer = 'Tolvane could not complete that request.';

interface RepositoryCall {
  operation: string;
  args: unknown[];
}

interface WaitingCall extends RepositoryCall {
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

type BatchAnswer = { ok: true; value: unknown } | { ok: false; error: unknown };

function settle(call: WaitingCall, answer: unknown) {
  const reply = answer as Partial<BatchAnswer> | null;
  if (reply?.ok === true) call.resolve(reply.value);
  else call.reject(bridgeFailure(reply?.ok === false && typeof reply.error === 'string' ? reply.error : unreadableAnswer));
}

/** `calls` cut into nearly equal runs: as many as the limit needs, spread further up to `sideBySide`. */
function chunksOf<T>(calls: T[], sideBySide: number): T[][] {
  const spread = Math.min(sideBySide, Math.floor(calls.length / 2));
  const count = Math.max(Math.ceil(calls.length / mostCallsPerBatch), spread, 1);
  const size = Math.ceil(calls.length / count);
  const chunks: T[][] = [];
  for (let start = 0; start < calls.length; start += size) chunks.push(calls.slice(start, start + size));
  return chunks;
}

/** Sends `calls` as one message; settles once every caller has its answer. */
function send(invoke: InvokeFn, calls: WaitingCall[]): Promise<void> {
  const [only] = calls;
  if (calls.length === 1 && only !== undefined) {
    return invoke('tolvane_repository', { operation: only.operation, args: only.args }).then(only.resolve, only.reject);
  }
  const wire: RepositoryCall[] = calls.map(({ operation, args }) => ({ operation, args }));
  return invoke('tolvane_repository_batch', { calls: wire }).then(
    (answers) => {
      const list = Array.isArray(answers) && answers.length === calls.length ? answers : [];
      calls.forEach((call, index) => settle(call, list[index]));
    },
    (reason: unknown) => {
      for (const call of calls) call.reject(reason);
    },
  );
}

// A message, not a timer: it runs as the next task, without a timer's clamping.
function onNextTask(run: () => void) {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    run();
  };
  channel.port2.postMessage(null);
}

/**
 * An invoke that gathers the `tolvane_repository` calls of one task over
 * `invoke`; every other command passes straight through.
 */
export function gatherRepositoryCalls(invoke: InvokeFn): InvokeFn {
  let waiting: WaitingCall[] = [];
  let messagesInFlight = 0;
  const answered = () => {
    messagesInFlight -= 1;
  };
  const flush = () => {
    const gathered = waiting;
    waiting = [];
    for (const chunk of chunksOf(gathered, Math.max(batchesSideBySide - messagesInFlight, 1))) {
      messagesInFlight += 1;
      void send(invoke, chunk).then(answered);
    }
  };

  return (command, args) => {
    if (command !== 'tolvane_repository') return invoke(command, args);
    return new Promise((resolve, reject) => {
      if (waiting.length === 0) onNextTask(flush);
      waiting.push({ operation: args.operation as string, args: args.args as unknown[], resolve, reject });
    });
  };
}
