// The history column: the newest 200 messages, reloaded after each send, by its
// refresh button and with the screen.
import { useCallback, useState } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import type { Message } from '../repository/records';

export const historyFilters = ['all', 'sent', 'queued', 'failed'] as const;
export type HistoryFilter = (typeof historyFilters)[number];

export function useMessageHistory() {
  const { repository, revision } = useRepository();
  const [reloads, setReloads] = useState(0);
  const [filter, setFilter] = useState<HistoryFilter>('all');
  // The stored list itself, not the page's message history: a card shows the number's label too.
  const state = useAsyncData(
    async () => (await repository.listMessages({ pageSize: 200 })).items,
    [repository],
    [revision, reloads],
  );
  const reload = useCallback(() => setReloads((count) => count + 1), []);
  const messages: Message[] = (state.data ?? []).filter((message) => filter === 'all' || message.status === filter);
  return { messages, loading: state.loading && state.data === undefined, error: state.error, filter, setFilter, reload };
}
