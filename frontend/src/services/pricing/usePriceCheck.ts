import type { Id, Pet, PriceQuote, Service } from '../../repository/records';
import { useAsyncData } from '../../repository/useAsyncData';
import { useRepository } from '../../repository/TolvaneProvider';
import { useActiveServices } from './useActiveServices';

export interface PriceCheck {
  services: Service[];
  pets: Pet[];
  /** The service priced: the chosen one while it is active, else the first active service. */
  serviceId: Id | undefined;
  /** The pet priced: the chosen one while it is among the loaded pets, else none. */
  petId: Id | undefined;
  quote: PriceQuote | undefined;
}

/**
 * What the repository quotes for the chosen service and pet. The quote is asked
 * again when either changes, and after every write, so a rule just saved shows
 * at once. A failed list or quote leaves its part empty (a failed load keeps no data).
 */
export function usePriceCheck(chosenServiceId: Id | undefined, chosenPetId: Id | undefined): PriceCheck {
  const { repository, revision } = useRepository();
  const services = useActiveServices(false).list;
  const pets = useAsyncData(() => repository.searchPets('', { pageSize: 200 }), [repository], [revision]).data?.items ?? [];

  const serviceId = services.find((service) => service.id === chosenServiceId)?.id ?? services[0]?.id;
  const petId = pets.find((pet) => pet.id === chosenPetId)?.id;
  const quote = useAsyncData(
    () => (serviceId === undefined ? Promise.resolve(undefined) : repository.quoteServicePrice(serviceId, petId)),
    [repository, serviceId, petId],
    [revision],
  );
  // While a new quote loads the last one belongs to another choice: show none.
  return { services, pets, serviceId, petId, quote: quote.loading ? undefined : quote.data };
}
