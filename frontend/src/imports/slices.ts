// Long work on a whole CSV file is written as a generator that yields now and
// then. Tests and small files run it straight through; the wizard runs it in
// short slices so the page keeps answering while 300,000 rows are read.

export type Steps<T> = Generator<void, T, void>;

export function runToEnd<T>(steps: Steps<T>): T {
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** Thrown into a run whose result nobody wants any more. */
export class RunCancelled extends Error {}

// A message-channel turn lets input and painting in without the 4 ms floor of
// nested timers.
function nextTurn(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export async function runInSlices<T>(steps: Steps<T>, cancelled: () => boolean = () => false, sliceMs = 30): Promise<T> {
  for (;;) {
    const sliceEnd = performance.now() + sliceMs;
    for (;;) {
      const step = steps.next();
      if (step.done) return step.value;
      if (performance.now() >= sliceEnd) break;
    }
    await nextTurn();
    if (cancelled()) throw new RunCancelled();
  }
}
