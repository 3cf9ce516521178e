import { useState } from 'react';
import type { Id, WaitlistEntry } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { failureSentence } from '../../helpers/failureSentence';

const markFailureFallback = 'Tolvane could not mark that entry contacted.';

/**
 * Records that the desk reached a waiting entry's owner. The entry being
 * changed is busy until the repository answers; success reloads the list.
 */
export function useMarkContacted(onMarked: (entry: WaitlistEntry) => void, onFailed: (sentence: string) => void) {
  const { repository, refresh } = useRepository();
  const [busyEntryId, setBusyEntryId] = useState<Id>();

  async function markContacted(entry: WaitlistEntry) {
    setBusyEntryId(entry.id);
    try {
      await repository.updateWaitlistEntry(entry.id, { contacted: true });
      onMarked(entry);
      refresh();
    } catch (failure) {
      onFailed(failureSentence(failure, markFailureFallback));
    } finally {
      setBusyEntryId(undefined);
    }
  }

  return { busyEntryId, markContacted };
}
