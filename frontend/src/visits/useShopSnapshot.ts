import { useMemo } from 'react';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import type { Client, DataSnapshot, Pet, Staff } from '../repository/records';

/** The snapshot's people by id, built once per snapshot. */
export interface SnapshotIndex {
  snapshot: DataSnapshot;
  clients: ReadonlyMap<string, Client>;
  pets: ReadonlyMap<string, Pet>;
  staff: ReadonlyMap<string, Staff>;
}

export function indexSnapshot(snapshot: DataSnapshot): SnapshotIndex {
  return {
    snapshot,
    clients: new Map(snapshot.clients.map((client) => [client.id, client])),
    pets: new Map(snapshot.pets.map((pet) => [pet.id, pet])),
    staff: new Map(snapshot.staff.map((member) => [member.id, member])),
  };
}

/** The whole shop, loaded once on open and once after every refresh, with its index. */
export function useShopSnapshot() {
  const { repository, revision } = useRepository();
  const state = useAsyncData(() => repository.getSnapshot(), [repository], [revision]);
  const index = useMemo(() => (state.data === undefined ? undefined : indexSnapshot(state.data)), [state.data]);
  return { index, loading: state.loading, error: state.error };
}
