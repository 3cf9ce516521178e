import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';
import { withFailureSentence } from '../helpers/failureSentence';
import { useShopState } from '../shell/ShopState';
import { loadDashboardSummary } from './loadDashboardSummary';

const dashboardLoadFailure = 'Tolvane could not load today’s dashboard.';

/**
 * Today's summary, loaded when the dashboard opens, again after every refresh
 * and whenever the shop settings change; an older answer is dropped.
 */
export function useDashboardSummary() {
  const { repository, revision } = useRepository();
  const { settings } = useShopState();
  return useAsyncData(
    () => withFailureSentence(loadDashboardSummary(repository, settings), dashboardLoadFailure),
    [repository, settings],
    [revision],
  );
}
