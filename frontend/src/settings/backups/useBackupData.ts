import { useCallback, useState } from 'react';
import { useAsyncData } from '../../repository/useAsyncData';
import type { BackupHistoryEntry } from '../../runtime/backupRecords';
import type { RuntimeAdapter } from '../../runtime/runtimeAdapter';
import type { RuntimeInformation } from '../../runtime/runtimeInformation';
import { withFailureSentence } from '../../helpers/failureSentence';

const historyLimit = 100;

/**
 * The data paths the backup cards open: the ones the caller already holds, or
 * else asked of the runtime adapter. An answer for an adapter that has since
 * been replaced is dropped.
 */
export function useRuntimeInformation(adapter: RuntimeAdapter, given: RuntimeInformation | undefined) {
  const loaded = useAsyncData(
    () => (given === undefined ? withFailureSentence(adapter.runtimeInformation(), 'Tolvane could not load its data paths.') : Promise.resolve(given)),
    [adapter, given],
  );
  return { information: given ?? loaded.data, error: loaded.error };
}

/**
 * The newest backup history entries in the adapter's order, loaded on mount,
 * for each new adapter or runtime information, and again on `reload`.
 */
export function useBackupHistory(adapter: RuntimeAdapter, information: RuntimeInformation | undefined) {
  const [round, setRound] = useState(0);
  const reload = useCallback(() => setRound((value) => value + 1), []);
  const state = useAsyncData(
    () => withFailureSentence(adapter.listBackups(historyLimit), 'Tolvane could not load backup history.'),
    [adapter],
    [information, round],
  );
  const entries: BackupHistoryEntry[] = state.data ?? [];
  return { entries, loading: state.loading, error: state.error, reload };
}
