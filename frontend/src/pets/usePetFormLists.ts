import type { Id } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';

/** The form's choices: groomers, services and, for an existing pet, its owner. A failure leaves them empty. */
export function usePetFormLists(ownerId: Id | undefined) {
  const { repository } = useRepository();
  const lists = useAsyncData(async () => {
    const [staff, services, owner] = await Promise.all([
      repository.listStaff().catch(() => []),
      repository.listServices({ pageSize: 200 }).then((page) => page.items, () => []),
      ownerId === undefined ? undefined : repository.getClient(ownerId).catch(() => null),
    ]);
    return {
      groomers: staff
        .filter((member) => member.active && member.canTakeAppointments)
        .sort((left, right) => left.displayName.localeCompare(right.displayName)),
      services: [...services].sort((left, right) => left.name.localeCompare(right.name)),
      owner: owner ?? undefined,
    };
  }, [ownerId, repository]);
  return lists.data;
}
