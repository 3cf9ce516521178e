import { useEffect, useState, type DependencyList } from 'react';
import { failureSentence } from '../helpers/failureSentence';

export interface LoadState<T> {
  data?: T;
  loading: boolean;
  error?: string;
}

const loadFailureFallback = 'Tolvane could not load this information.';

/**
 * Runs the loader on first show and whenever a dependency or a reload key
 * changes. `dependencies` are what the loader reads (the hooks lint checks them
 * against its body); `reloadKeys` are counters that only say "ask again", such
 * as the repository's write revision or a screen's reload count. Only the
 * newest run writes the state: an answer that arrives after either changed
 * again, or after the element went away, is dropped.
 */
export function useAsyncData<T>(loader: () => Promise<T>, dependencies: DependencyList, reloadKeys: DependencyList = []): LoadState<T> {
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
        setState({ loading: false, error: failureSentence(reason, loadFailureFallback) });
      },
    );
    return () => {
      current = false;
    };
    // The caller's lists decide when the loader runs again; the lint checks the
    // dependencies where the caller writes them.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [...dependencies, ...reloadKeys]);

  return state;
}
