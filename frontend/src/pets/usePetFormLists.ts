import type { Pet } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';

/**
 * The form's choices: groomers, services and, for an existing pet, its owner.
 * The pet's own groomer and service stay choices after they are no longer
 * offered (inactive), so the selects show what is stored. A failure leaves the
 * lists empty.
 */
export function usePetFormLists(pet: Pet | undefined) {
  const { repository } = useRepository();
  const ownerId = pet?.clientId;
  const groomerId = pet?.preferredGroomerId ?? undefined;
  const serviceId = pet?.typicalServiceId ?? undefined;
  const lists = useAsyncData(async () => {
    const [staff, offered, owner] = await Promise.all([
      repository.listStaff().catch(() => []),
      repository.listServices({ pageSize: 200 }).then((page) => page.items, () => []),
      ownerId === undefined ? undefined : repository.getClient(ownerId).catch(() => null),
    ]);
    const storedServiceMissing = serviceId !== undefined && !offered.some((service) => service.id === serviceId);
    const storedService = storedServiceMissing ? await repository.getService(serviceId).catch(() => null) : null;
    return {
      groomers: staff
        .filter((member) => (member.active && member.canTakeAppointments) || member.id === groomerId)
        .sort((left, right) => left.displayName.localeCompare(right.displayName)),
      services: [...offered, ...(storedService === null ? [] : [storedService])].sort((left, right) =>
        left.name.localeCompare(right.name),
      ),
      owner: owner ?? undefined,
    };
  }, [ownerId, groomerId, serviceId, repository]);
  return lists.data;
}
