import { largestPageSize, loadAllPages } from '../repository/loadAllPages';
import type { Service } from '../repository/records';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';

/** Every service, inactive ones included, reloaded after every write. */
export function useServiceCatalog() {
  const { repository, revision } = useRepository();
  return useAsyncData<Service[]>(
    () =>
      loadAllPages((page) => repository.listServices({ includeInactive: true, pageSize: largestPageSize, page })),
    [repository],
    [revision],
  );
}
