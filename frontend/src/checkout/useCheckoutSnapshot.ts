import { useMemo } from 'react';
import { useShopSnapshot } from '../visits/useShopSnapshot';
import { pickupQueue } from './pickupQueue';

/**
 * The shop snapshot shared by the form, the receipt and the rebooking panel,
 * with the pickup queue worked out once per load.
 */
export function useCheckoutSnapshot() {
  const { index, error } = useShopSnapshot();
  const queue = useMemo(() => (index === undefined ? [] : pickupQueue(index)), [index]);
  return { snapshot: index?.snapshot, error, queue };
}
