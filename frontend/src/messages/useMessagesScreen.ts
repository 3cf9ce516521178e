// What the Messages screen shows before anyone is chosen: the visits of the
// 61 days with their people, whether texts are really delivered (loaded on
// open and after every shared refresh; the window stays the one of the
// screen's opening), and the shop's name and phone from the shell's settings.
import { useMemo, useState } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import type { MessagingReadiness } from '../repository/records';
import type { ShopContact } from '../messaging/messageFieldValues';
import { useShopState } from '../shell/ShopState';
import { loadMessageCandidates, type CandidateBook } from './messageCandidates';

export interface MessagesScreenData extends CandidateBook {
  shop: ShopContact;
  readiness: MessagingReadiness;
}

export function useMessagesScreen() {
  const { repository, revision } = useRepository();
  const { settings } = useShopState();
  const [now] = useState(() => new Date());
  const state = useAsyncData(async () => {
    const [book, readiness] = await Promise.all([loadMessageCandidates(repository, now), repository.getMessagingReadiness()]);
    return { ...book, readiness };
  }, [repository, now], [revision]);
  const data = useMemo(
    (): MessagesScreenData | undefined =>
      state.data && { ...state.data, shop: { shopName: settings.shopName, shopPhone: settings.phone } },
    [state.data, settings],
  );
  return { ...state, data, now };
}
