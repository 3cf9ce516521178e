import { describe, expect, it } from 'vitest';
import { typedTextGate } from './typedTextGate';

/** Whether `promise` has settled by the next task, once every job it queued has run. */
async function settled(promise: Promise<void>) {
  let done = false;
  void promise.then(() => (done = true));
  await new Promise<void>((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
  return done;
}

describe('the typed text gate', () => {
  it('lets an answer through at once while the box holds its text', async () => {
    const gate = typedTextGate();
    expect(await settled(gate.untilTyped(''))).toBe(true);
    gate.typed('ro');
    expect(await settled(gate.untilTyped('ro'))).toBe(true);
  });

  it('holds an older key’s answer until the box holds its text again', async () => {
    const gate = typedTextGate();
    gate.typed('ros');
    gate.typed('ross');
    const older = gate.untilTyped('ros');
    expect(await settled(older)).toBe(false);
    gate.typed('rosse');
    expect(await settled(older)).toBe(false);
    gate.typed('ros');
    expect(await settled(older)).toBe(true);
  });
});
