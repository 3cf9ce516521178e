// @vitest-environment jsdom
import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { TolvaneRepository } from './RepositoryClient';
import { TolvaneProvider, useRepository, type RepositoryContextValue } from './TolvaneProvider';
import { useAsyncData, type LoadState } from './useAsyncData';
import { RepositoryError } from './RepositoryError';

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/**
 * A screen whose load follows the revision. Each run takes the next deferred
 * answer, so the test decides in which order the answers arrive.
 */
function harness() {
  const runs: Array<Deferred<string>> = [];
  const seen: { context?: RepositoryContextValue; state?: LoadState<string> } = {};
  function Screen() {
    const context = useRepository();
    const state = useAsyncData(() => {
      const run = deferred<string>();
      runs.push(run);
      return run.promise;
    }, [], [context.revision]);
    seen.context = context;
    seen.state = state;
    return (
      <p data-testid="state">
        {state.loading ? 'loading' : 'idle'}|{state.data ?? '-'}|{state.error ?? '-'}
      </p>
    );
  }
  render(
    <TolvaneProvider repository={{} as TolvaneRepository}>
      <Screen />
    </TolvaneProvider>,
  );
  const text = () => screen.getByTestId('state').textContent;
  return { runs, seen, text };
}

describe('useAsyncData', () => {
  it('starts loading, shows the answer, and keeps it while a reload runs', async () => {
    const { runs, seen, text } = harness();
    expect(text()).toBe('loading|-|-');
    await act(async () => runs[0]!.resolve('first'));
    expect(text()).toBe('idle|first|-');

    act(() => seen.context!.refresh());
    expect(seen.context!.revision).toBe(1);
    expect(text()).toBe('loading|first|-');
    await act(async () => runs[1]!.resolve('second'));
    expect(text()).toBe('idle|second|-');
  });

  it('drops an answer that arrives after a newer reload started', async () => {
    const { runs, seen, text } = harness();
    await act(async () => runs[0]!.resolve('initial'));

    act(() => seen.context!.refresh());
    act(() => seen.context!.refresh());
    expect(runs).toHaveLength(3);

    await act(async () => runs[2]!.resolve('newest'));
    await act(async () => runs[1]!.resolve('stale'));
    expect(text()).toBe('idle|newest|-');

    // A stale failure does not overwrite the newest answer either.
    act(() => seen.context!.refresh());
    act(() => seen.context!.refresh());
    await act(async () => runs[4]!.resolve('latest'));
    await act(async () => runs[3]!.reject(new Error('Too late.')));
    expect(text()).toBe('idle|latest|-');
  });

  it.each([
    ['a repository sentence', new RepositoryError('That client no longer exists.'), 'That client no longer exists.'],
    ['a JavaScript error', new TypeError("Cannot read properties of undefined (reading 'id')"), 'Tolvane could not load this information.'],
    ['a bare text', 'not an error object', 'Tolvane could not load this information.'],
  ])('on a failed reload drops the shown data and shows %s', async (_case, reason, sentence) => {
    const { runs, seen, text } = harness();
    await act(async () => runs[0]!.resolve('shown'));
    act(() => seen.context!.refresh());
    await act(async () => runs[1]!.reject(reason));
    expect(text()).toBe(`idle|-|${sentence}`);
    expect(seen.state).toEqual({ loading: false, error: sentence });
  });
});

describe('useRepository', () => {
  it('refuses to work outside TolvaneProvider', () => {
    function Orphan() {
      useRepository();
      return null;
    }
    // React reports the thrown error on the console as well; keep the output clean.
    const original = console.error;
    console.error = () => {};
    try {
      expect(() => render(<Orphan />)).toThrow('Tolvane features must be rendered inside TolvaneProvider.');
    } finally {
      console.error = original;
    }
  });
});
