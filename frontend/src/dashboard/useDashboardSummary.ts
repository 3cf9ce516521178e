import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';
import { loadDashboardSummary } from './loadDashboardSummary';

const dashboardLoadFailure = 'Tolvane could not load today’s dashboard.';

/** A failure's own sentence when it has one, else the dashboard's. */
export function dashboardFailureSentence(reason: unknown): string {
  if (typeof reason === 'string' && reason.trim() !== '') return reason;
  if (reason instanceof Error && reason.message.trim() !== '') return reason.message;
  return dashboardLoadFailure;
}

/** Today's summary, loaded when the dashboard opens and again after every refresh; an older answer is dropped. */
export function useDashboardSummary() {
  const { repository, revision } = useRepository();
  return useAsyncData(
    () =>
      loadDashboardSummary(repository).catch((reason: unknown) => {
        throw new Error(dashboardFailureSentence(reason));
      }),
    [repository],
    [revision],
  );
}
