import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';
import { withFailureSentence } from '../helpers/failureSentence';
import { loadDashboardSummary } from './loadDashboardSummary';

const dashboardLoadFailure = 'Tolvane could not load today’s dashboard.';

/** Today's summary, loaded when the dashboard opens and again after every refresh; an older answer is dropped. */
export function useDashboardSummary() {
  const { repository, revision } = useRepository();
  return useAsyncData(
    () => withFailureSentence(loadDashboardSummary(repository), dashboardLoadFailure),
    [repository],
    [revision],
  );
}
