import { useEffect, useState } from 'react';
import type { SearchResult } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { failureSentence } from '../helpers/failureSentence';

export interface GlobalSearchState {
  results: SearchResult[];
  searching: boolean;
  error?: string;
}

const searchDelayMs = 120;
const paletteResultCount = 8;
const idle: GlobalSearchState = { results: [], searching: false };

/**
 * Searches 120 ms after the last change of the query. A newer query, another
 * repository or unmounting cancels the pending search, and an answer to an
 * older query never overwrites a newer one.
 */
export function useGlobalSearch(query: string): GlobalSearchState {
  const { repository } = useRepository();
  const [state, setState] = useState<GlobalSearchState>(idle);

  useEffect(() => {
    if (query.trim() === '') {
      setState(idle);
      return;
    }
    let current = true;
    setState((previous) => ({ results: previous.results, searching: true }));
    const timer = setTimeout(() => {
      repository.searchGlobal(query, { pageSize: paletteResultCount }).then(
        (page) => {
          if (current) setState({ results: page.items, searching: false });
        },
        (reason: unknown) => {
          if (!current) return;
          setState({ results: [], searching: false, error: failureSentence(reason, 'Search is temporarily unavailable.') });
        },
      );
    }, searchDelayMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [query, repository]);

  return state;
}
