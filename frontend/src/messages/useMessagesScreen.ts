// What the Messages screen shows before anyone is chosen: the first visits of
// the 61 days with their people (more on request, and all of them once a
// search needs them), whether texts are really delivered (loaded on open and
// after every shared refresh; the window stays the one of the screen's
// opening), and the shop's name and phone from the shell's settings.
import { useMemo, useState } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import type { MessagingReadiness } from '../repository/records';
import type { ShopContact } from '../messaging/messageFieldValues';
import { useShopState } from '../shell/ShopState';
import { candidateScope, loadMessageCandidates, type CandidateBook } from './messageCandidates';

export interface MessagesScreenData extends CandidateBook {
  shop: ShopContact;
  readiness: MessagingReadiness;
}

/** `listed`: how many visits to read, Infinity for all of them. */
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
  return { ...state, data };
}
