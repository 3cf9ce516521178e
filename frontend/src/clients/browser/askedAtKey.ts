import type { Page } from '../../repository/records';
import type { SearchRequest } from './useRecordSearch';

export type RecordSearchFn<T> = (request: SearchRequest) => Promise<Page<T>>;

const sameRequest = (a: SearchRequest, b: SearchRequest) =>
  a.text === b.text && a.page === b.page && a.includeArchived === b.includeArchived;

/**
 * The first page of a text, asked for at the key that typed it: the
 * repository is already searching while the page draws the key and the list's
 * deferred render is still to come. The list takes that answer when it asks
 * for exactly the same (the same search, request and write revision), once.
 */
export function askedAtKey<T>() {
  let early: { search: RecordSearchFn<T>; request: SearchRequest; revision: number; answer: Promise<Page<T>> } | undefined;
  return {
    ask(search: RecordSearchFn<T>, request: SearchRequest, revision: number) {
      const answer = search(request);
      // A newer key may replace it before the list gets to it: its failure is then nobody's to show.
      answer.catch(() => undefined);
      early = { search, request, revision, answer };
    },
    /** The answer asked at the key for this very request, if there is one; else undefined. */
    take(search: RecordSearchFn<T>, request: SearchRequest, revision: number): Promise<Page<T>> | undefined {
      if (early === undefined || early.search !== search || early.revision !== revision || !sameRequest(early.request, request)) {
        return undefined;
      }
      // Taken once: a later list of the same request (the archive switch gone and back) asks afresh.
      const { answer } = early;
      early = undefined;
      return answer;
    },
  };
}
