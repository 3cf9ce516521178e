// The panel's loads: the service menu once, the pets matching the search text,
// and the chosen pet's most recent groom.
import { useEffect, useState } from 'react';
import { typedTextGate } from '../../clients/browser/typedTextGate';
import { useTypingPause } from '../../components/useTypingPause';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';
import type { GroomingRecord, Id } from '../../repository/records';
import { searchPetsWithOwners } from './petMatches';

export function useBookingServices() {
  const { repository } = useRepository();
  return useAsyncData(() => repository.listServices({ pageSize: 100 }), [repository]);
}

/**
 * The first eight pets for the text with their owners, asked once typing
 * pauses; an answer is drawn only while the box holds the text it answers,
 * and one for an older text is dropped.
 */
export function usePetSearch(text: string) {
  const { repository } = useRepository();
  const asked = useTypingPause(text);
  const [gate] = useState(() => typedTextGate(text));
  useEffect(() => gate.typed(text), [gate, text]);
  return useAsyncData(async () => {
    const matches = await searchPetsWithOwners(repository, asked);
    await gate.untilTyped(asked);
    return matches;
  }, [repository, asked, gate]);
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
