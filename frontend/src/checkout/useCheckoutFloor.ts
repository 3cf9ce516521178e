import { useMemo } from 'react';
import { useShopFloor } from '../visits/useShopFloor';
import { pickupFilters, pickupQueue } from './pickupQueue';

/**
 * The checkout screen's floor, shared by the form, the receipt and the
 * rebooking panel, with the pickup queue worked out once per load.
 */
export function useCheckoutFloor() {
  const { floor, error } = useShopFloor(pickupFilters);
  const queue = useMemo(() => (floor === undefined ? [] : pickupQueue(floor)), [floor]);
  return { floor, error, queue };
}
