import { useEffect, useState } from 'react';
import type { SearchResult } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { failureSentence } from '../helpers/failureSentence';
import { typingPauseMs } from '../components/useTypingPause';

export interface GlobalSearchState {
  /** The best matches, at most eight. */
  results: SearchResult[];
  /** Whether more records match than `results` holds. */
  more: boolean;
  searching: boolean;
  error?: string;
}

const paletteResultCount = 8;
const idle: GlobalSearchState = { results: [], more: false, searching: false };

/**
 * Searches 120 ms after the last change of the query, asking for one record
 * more than it shows: that one only tells whether the list is cut. A newer query, another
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
    setState((previous) => ({ results: previous.results, more: previous.more, searching: true }));
    const timer = setTimeout(() => {
      repository.searchGlobal(query, { pageSize: paletteResultCount + 1 }).then(
        ({ items }) => {
          if (!current) return;
          setState({
            results: items.slice(0, paletteResultCount),
            more: items.length > paletteResultCount,
            searching: false,
          });
        },
        (reason: unknown) => {
          if (!current) return;
          setState({
            results: [],
            more: false,
            searching: false,
            error: failureSentence(reason, 'Search is temporarily unavailable.'),
          });
        },
      );
    }, typingPauseMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [query, repository]);

  return state;
}
