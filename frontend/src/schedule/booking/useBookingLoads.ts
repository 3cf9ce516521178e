// The panel's loads: the service menu once, the pets matching the search text,
// and the chosen pet's most recent groom.
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';
import type { GroomingRecord, Id } from '../../repository/records';
import { searchPetsWithOwners } from './petMatches';

export function useBookingServices() {
  const { repository } = useRepository();
  return useAsyncData(() => repository.listServices({ pageSize: 100 }), [repository]);
}

/** The first eight pets for the text with their owners; an answer for an older text is dropped. */
export function usePetSearch(text: string) {
  const { repository } = useRepository();
  return useAsyncData(() => searchPetsWithOwners(repository, text), [repository, text]);
}

/** The pet's newest completed groom: null when it has none, undefined until the answer for this pet arrived. */
export function useLastGroomRecord(petId: Id | undefined): GroomingRecord | null | undefined {
  const { repository } = useRepository();
  const state = useAsyncData(
    () => (petId === undefined ? Promise.resolve(null) : repository.getLastGroomingRecord(petId)),
    [repository, petId],
  );
  return state.loading || state.error !== undefined ? undefined : state.data;
}
