import { useCallback } from 'react';
import type { Client, Id, Pet, Transaction } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useSelectedRecord } from './browser/useSelectedRecord';
import { historyShown, loadClientVisits, type ClientVisits } from './clientVisits';

export interface ClientRecord {
  client: Client;
  pets: Pet[];
  visits: ClientVisits;
  transactions: Transaction[];
}

/** The selected client with the household's pets, visits and payments. */
export function useClientRecord(clientId: Id | undefined) {
  const { repository } = useRepository();
  const load = useCallback(async (id: Id): Promise<ClientRecord | undefined> => {
    const [client, pets, visits, transactions] = await Promise.all([
      repository.getClient(id),
      repository.searchPets('', { clientId: id, includeArchived: true, pageSize: 200 }),
      loadClientVisits(repository, id),
      repository.listTransactions({ clientId: id, pageSize: historyShown }),
    ]);
    if (client === null) return undefined;
    return { client, pets: pets.items, visits, transactions: transactions.items };
  }, [repository]);
  return useSelectedRecord(clientId, load);
}
