import type { Staff } from '../repository/records';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';

/** The whole team, active or not, reloaded after every write. */
export function useStaffList() {
  const { repository, revision } = useRepository();
  return useAsyncData<Staff[]>(() => repository.listStaff(), [repository], [revision]);
}
