import { useMemo } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import { pickupQueue } from './pickupQueue';

/**
 * The shop snapshot, loaded once per refresh and shared by the form, the
 * receipt and the rebooking panel, with the pickup queue worked out once per load.
 */
export function useCheckoutSnapshot() {
  const { repository, revision } = useRepository();
  const load = useAsyncData(() => repository.getSnapshot(), [repository, revision]);
  const queue = useMemo(() => (load.data === undefined ? [] : pickupQueue(load.data)), [load.data]);
  return { ...load, queue };
}
