import type { Id } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';

export interface SelectedRecord<R> {
  loading: boolean;
  error?: string | undefined;
  record?: R | undefined;
  /** The selected id matches nothing any more. */
  missing: boolean;
}

/**
 * The selected record, loaded again after every write. `load` answers
 * undefined when the id matches nothing. An answer for an earlier selection is
 * never shown under the new one.
 */
export function useSelectedRecord<R>(id: Id | undefined, load: (id: Id) => Promise<R | undefined>): SelectedRecord<R> {
  const { revision } = useRepository();
  const state = useAsyncData(
    async () => (id === undefined ? undefined : { id, record: await load(id) }),
    [id, load],
    [revision],
  );
  const current = state.data?.id === id ? state.data : undefined;
  return {
    loading: state.loading,
    error: state.error,
    record: current?.record,
    missing: current !== undefined && current.record === undefined && !state.loading,
  };
}
