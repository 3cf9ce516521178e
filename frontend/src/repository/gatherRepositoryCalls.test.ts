import { describe, expect, it, vi } from 'vitest';
import { batchesSideBySide, gatherRepositoryCalls, mostCallsPerBatch } from './gatherRepositoryCalls';
import { RepositoryClient } from './RepositoryClient';
import { RepositoryError } from './RepositoryError';
import { bridgeFailure } from '../runtime/bridge';

interface Call {
  operation: string;
  args: unknown[];
}
type Sent = [command: string, args: Record<string, unknown>];

/**
 * A fake of `invokeCommand` that answers `getClient` [id] with {id} and
 * refuses any other operation with a sentence naming it, as the native side
 * answers each call of a batch; `failWhole` makes every message fail as a
 * whole instead, as the bridge hands that failure on.
 */
function fakeBridge(options: { failWhole?: unknown; batchAnswer?: (calls: Call[]) => unknown } = {}) {
  const sent: Sent[] = [];
  const answerOne = (call: Call) =>
    call.operation === 'getClient'
      ? { ok: true, value: { id: call.args[0] } }
      : { ok: false, error: `The Tolvane operation '${call.operation}' is not available in this build.` };
  const invoke = async (command: string, args: Record<string, unknown>) => {
    sent.push([command, args]);
    if (options.failWhole !== undefined) throw bridgeFailure(options.failWhole);
    if (command === 'tolvane_repository_batch') {
      const calls = args.calls as Call[];
      return options.batchAnswer ? options.batchAnswer(calls) : calls.map(answerOne);
    }
    if (command !== 'tolvane_repository') return { command };
    const answer = answerOne(args as unknown as Call);
    if (answer.ok) return answer.value;
    throw bridgeFailure(answer.error);
  };
  const client = new RepositoryClient(gatherRepositoryCalls(invoke));
  return { sent, client, invoke: gatherRepositoryCalls(invoke) };
}

const ids = (count: number) => Array.from({ length: count }, (_, index) => `c${index + 1}`);
const batchSizes = (sent: Sent[]) =>
  sent.map(([command, args]) => (command === 'tolvane_repository_batch' ? (args.calls as Call[]).length : command));

describe('gatherRepositoryCalls', () => {
  it('sends a call made alone as the single command, and other commands straight through', async () => {
    const { sent, client, invoke } = fakeBridge();
    expect(await invoke('health_check', {})).toEqual({ command: 'health_check' });
    expect(await client.getClient('c7')).toEqual({ id: 'c7' });
    await expect(client.getPet('p1')).rejects.toThrow("The Tolvane operation 'getPet' is not available in this build.");
    expect(sent).toEqual([
      ['health_check', {}],
      ['tolvane_repository', { operation: 'getClient', args: ['c7'] }],
      ['tolvane_repository', { operation: 'getPet', args: ['p1'] }],
    ]);
  });

  it('sends the calls of one task as one batch and gives each caller its own answer or sentence', async () => {
    const { sent, client } = fakeBridge();
    const answers = await Promise.allSettled([client.getClient('c1'), client.getPet('p2'), client.getClient('c3')]);
    expect(sent).toEqual([
      [
        'tolvane_repository_batch',
        {
          calls: [
            { operation: 'getClient', args: ['c1'] },
            { operation: 'getPet', args: ['p2'] },
            { operation: 'getClient', args: ['c3'] },
          ],
        },
      ],
    ]);
    expect(answers[0]).toEqual({ status: 'fulfilled', value: { id: 'c1' } });
    expect(answers[2]).toEqual({ status: 'fulfilled', value: { id: 'c3' } });
    const refused = answers[1] as PromiseRejectedResult;
    expect(refused.reason).toBeInstanceOf(RepositoryError);
    expect(refused.reason).toMatchObject({ message: "The Tolvane operation 'getPet' is not available in this build.", name: 'RepositoryError' });

    // A later task's calls make a message of their own.
    await Promise.all([client.getClient('c4'), client.getClient('c5')]);
    expect(batchSizes(sent)).toEqual([3, 2]);
  });

  it.each([
    ['a failed message', { failWhole: 'Tolvane could not understand that request. Please try again.' }, 'Tolvane could not understand that request. Please try again.'],
    ['an answer of the wrong length', { batchAnswer: () => [{ ok: true, value: 1 }] }, 'Tolvane could not complete that request.'],
    ['answers that are not replies', { batchAnswer: (calls: Call[]) => calls.map(() => 'yes') }, 'Tolvane could not complete that request.'],
  ])('rejects every call of %s with one sentence', async (_case, options, sentence) => {
    const { client } = fakeBridge(options);
    const answers = await Promise.allSettled([client.getClient('c1'), client.getClient('c2')]);
    expect(answers.map((answer) => (answer as PromiseRejectedResult).reason?.message)).toEqual([sentence, sentence]);
  });

  it.each([
    [2, [2]],
    [3, [3]],
    [9, [3, 3, 3]],
    [400, [100, 100, 100, 100]],
    [1001, [201, 201, 201, 201, 197]],
  ])('cuts %i calls of one task into batches of %j, sent side by side, each answer to its caller', async (count, sizes) => {
    const { sent, client } = fakeBridge();
    const found = await Promise.all(ids(count).map((id) => client.getClient(id)));
    expect(found).toEqual(ids(count).map((id) => ({ id })));
    expect(batchSizes(sent)).toEqual(sizes);
    expect(Math.max(...sizes)).toBeLessThanOrEqual(mostCallsPerBatch);
    // Each call travels once, in the order made.
    expect(sent.flatMap(([, args]) => (args.calls as Call[]).map((call) => call.args[0]))).toEqual(ids(count));
  });

  it('spreads a gathering only over the side-by-side places that messages in flight leave free', async () => {
    // A bridge that holds every batch until told to answer it.
    const held: Array<() => void> = [];
    const sizes: number[] = [];
    const client = new RepositoryClient(
      gatherRepositoryCalls(async (_command, args) => {
        const calls = args.calls as Call[];
        sizes.push(calls.length);
        await new Promise<void>((release) => held.push(release));
        return calls.map((call) => ({ ok: true, value: { id: call.args[0] } }));
      }),
    );
    // The gatherer sends on a message-channel turn, which Node may run after a
    // zero timer: wait for the messages themselves, not for one task.
    const sentSizes = (expected: number[], from = 0) =>
      vi.waitFor(() => expect(sizes.slice(from)).toEqual(expected), { timeout: 30_000 });
    const gather = (count: number) => Promise.all(ids(count).map((id) => client.getClient(id)));

    const first = gather(8);
    await sentSizes([2, 2, 2, 2]);
    // Every place taken: a refill goes whole, not cut into four.
    const refill = gather(250);
    await sentSizes([250], batchesSideBySide);
    // The first four answered: three places are free again.
    held.splice(0, batchesSideBySide).forEach((release) => release());
    expect((await first).length).toBe(8);
    const later = gather(100);
    await sentSizes([34, 34, 32], batchesSideBySide + 1);

    held.splice(0).forEach((release) => release());
    expect((await refill).at(-1)).toEqual({ id: 'c250' });
    expect((await later).length).toBe(100);
  });
});
