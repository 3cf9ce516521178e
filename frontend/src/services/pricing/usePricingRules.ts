import type { Id, PricingRule } from '../../repository/records';
import { useAsyncData, type LoadState } from '../../repository/useAsyncData';
import { useRepository } from '../../repository/TolvaneProvider';

/** The pricing rules of one service, or of every service when none is given; reloaded after every write. */
export function usePricingRules(serviceId: Id | undefined): LoadState<PricingRule[]> {
  const { repository, revision } = useRepository();
  return useAsyncData(() => repository.listPricingRules(serviceId), [repository, serviceId], [revision]);
}
