import { useRepository } from '../repository/TolvaneProvider';
import type { BusinessReport, DateRange } from '../repository/records';
import { useAsyncData, type LoadState } from '../repository/useAsyncData';

/** The report for the range, asked again whenever the range or the shop's data changes. */
export function useBusinessReport(range: DateRange): LoadState<BusinessReport> {
  const { repository, revision } = useRepository();
  const { from, to } = range;
  return useAsyncData(() => repository.getReports({ from, to }), [repository, from, to], [revision]);
}
