import { useCallback } from 'react';
import type { Client, GroomingRecord, Id, Pet, Service, Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useSelectedRecord } from '../clients/browser/useSelectedRecord';

export interface PetRecord {
  pet: Pet;
  owner?: Client | undefined;
  groomer?: Staff | undefined;
  typicalService?: Service | undefined;
  grooms: GroomingRecord[];
}

/** The selected pet with its owner, preferences and grooming memory. */
export function usePetRecord(petId: Id | undefined) {
  const { repository } = useRepository();
  const load = useCallback(async (id: Id): Promise<PetRecord | undefined> => {
    const pet = await repository.getPet(id);
    if (pet === null) return undefined;
    const [owner, staff, services, grooms] = await Promise.all([
      repository.getClient(pet.clientId),
      repository.listStaff(),
      repository.listServices({ pageSize: 200, includeInactive: true }),
      repository.listGroomingRecords(pet.id, { pageSize: 20 }),
    ]);
    return {
      pet,
      owner: owner ?? undefined,
      groomer: staff.find((member) => member.id === pet.preferredGroomerId),
      typicalService: services.items.find((service) => service.id === pet.typicalServiceId),
      grooms: grooms.items,
    };
  }, [repository]);
  return useSelectedRecord(petId, load);
}
