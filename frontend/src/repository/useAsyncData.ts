import { useEffect, useState, type DependencyList } from 'react';

export interface LoadState<T> {
  data?: T;
  loading: boolean;
  error?: string;
}

const loadFailureFallback = 'Tolvane could not load this information.';

/**
 * Runs the loader on first show and whenever a dependency changes. Only the
 * newest run writes the state: an answer that arrives after the dependencies
 * changed again, or after the element went away, is dropped.
 */
export function useAsyncData<T>(loader: () => Promise<T>, dependencies: DependencyList): LoadState<T> {
  const [state, setState] = useState<LoadState<T>>({ loading: true });

  useEffect(() => {
    let current = true;
    setState((previous) => (previous.data === undefined ? { loading: true } : { data: previous.data, loading: true }));
    loader().then(
      (data) => {
        if (current) setState({ data, loading: false });
      },
      (reason: unknown) => {
        if (!current) return;
        const error = reason instanceof Error && reason.message !== '' ? reason.message : loadFailureFallback;
        setState({ loading: false, error });
      },
    );
    return () => {
      current = false;
    };
    // The caller's dependency list decides when the loader runs again.
  }, dependencies);

  return state;
}
