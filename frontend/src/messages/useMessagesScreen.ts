// What the Messages screen shows before anyone is chosen: the visits of the
// 61 days with their people, the shop's name and phone, and whether texts are
// really delivered. Loaded on open and after every shared refresh; the window
// stays the one of the screen's opening.
import { useState } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import type { MessagingReadiness } from '../repository/records';
import type { ShopContact } from '../messaging/messageFieldValues';
import { loadMessageCandidates, type CandidateBook } from './messageCandidates';

export interface MessagesScreenData extends CandidateBook {
  shop: ShopContact;
  readiness: MessagingReadiness;
}

export function useMessagesScreen() {
  const { repository, revision } = useRepository();
  const [now] = useState(() => new Date());
  const state = useAsyncData(async (): Promise<MessagesScreenData> => {
    const [book, settings, readiness] = await Promise.all([
      loadMessageCandidates(repository, now),
      repository.getShopSettings(),
      repository.getMessagingReadiness(),
    ]);
    return { ...book, shop: { shopName: settings.shopName, shopPhone: settings.phone }, readiness };
  }, [repository, now], [revision]);
  return { ...state, now };
}
