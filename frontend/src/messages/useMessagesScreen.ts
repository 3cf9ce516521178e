// What the Messages screen shows before anyone is chosen: the first visits of
// the 61 days with their people (more on request), whether texts are really
// delivered (loaded on open and after every shared refresh; the window stays
// the one of the screen's opening), and the shop's name and phone from the
// shell's settings. A search asks the repository for the visits of the same
// window that it finds, a page at a time.
import { useMemo, useState } from 'react';
import { searchWords } from '../helpers/text';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import type { MessagingReadiness } from '../repository/records';
import type { ShopContact } from '../messaging/messageFieldValues';
import { useShopState } from '../shell/ShopState';
import { candidateScope, loadMessageCandidates, type CandidateBook, type CandidateScope } from './messageCandidates';

export interface MessagesScreenData extends CandidateBook {
  shop: ShopContact;
  readiness: MessagingReadiness;
}

/** `listed`: how many visits of the window to read. */
export function useMessagesScreen(confirmationsOnly: boolean, listed: number) {
  const { repository, revision } = useRepository();
  const { settings } = useShopState();
  const [now] = useState(() => new Date());
  const scope = useMemo(() => candidateScope(now, confirmationsOnly), [now, confirmationsOnly]);
  const state = useAsyncData(async () => {
    const [book, readiness] = await Promise.all([loadMessageCandidates(repository, scope, listed), repository.getMessagingReadiness()]);
    return { ...book, readiness };
  }, [repository, scope, listed], [revision]);
  const data = useMemo(
    (): MessagesScreenData | undefined =>
      state.data && { ...state.data, shop: { shopName: settings.shopName, shopPhone: settings.phone } },
    [state.data, settings],
  );
  return { ...state, data, scope };
}

export interface CandidateSearch {
  /** The last answer, which is for an earlier query unless `current`. */
  found?: CandidateBook | undefined;
  current: boolean;
  /** Reading an answer: for the query typed, or more of its visits. */
  loading: boolean;
  error?: string | undefined;
}

/**
 * The first `listed` visits of the scope that the repository finds for
 * `query`; undefined while the query has no words. Only the newest query's
 * answer is kept: one that comes back after the query changed is dropped.
 */
export function useCandidateSearch(scope: CandidateScope, query: string, listed: number): CandidateSearch | undefined {
  const { repository, revision } = useRepository();
  const searching = searchWords(query).length > 0;
  const state = useAsyncData(
    async () => (searching ? { query, found: await loadMessageCandidates(repository, { ...scope, search: query }, listed) } : undefined),
    [repository, scope, query, searching, listed],
    [revision],
  );
  if (!searching) return undefined;
  const current = state.data?.query === query;
  return { found: state.data?.found, current, loading: state.loading, error: state.error };
}
