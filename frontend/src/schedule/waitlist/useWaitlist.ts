import { useEffect, useState } from 'react';
import type { TolvaneRepository } from '../../repository/RepositoryClient';
import type { Id, WaitlistEntry } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { orderWaitlist } from './waitlistOrder';
import { clientFullName } from '../../helpers/clientName';
import { failureSentence } from '../../helpers/failureSentence';

export interface WaitlistNames {
  owners: ReadonlyMap<Id, string>;
  pets: ReadonlyMap<Id, string>;
}

export interface WaitlistState {
  /** Undefined until the first load answers. */
  entries?: WaitlistEntry[];
  names: WaitlistNames;
  /** The sentence of the last failed load; what was shown before stays. */
  loadError?: string | undefined;
}

const loadFailureFallback = 'Tolvane could not load the waitlist.';
const noNames: WaitlistNames = { owners: new Map(), pets: new Map() };

/** Owners and pets of the entries, one entry after another; unknown ones are left out. */
async function lookUpNames(
  repository: TolvaneRepository,
  entries: readonly WaitlistEntry[],
  stillWanted: () => boolean,
): Promise<WaitlistNames | undefined> {
  const owners = new Map<Id, string>();
  const pets = new Map<Id, string>();
  for (const entry of entries) {
    if (!stillWanted()) return undefined;
    if (owners.has(entry.clientId) && pets.has(entry.petId)) continue;
    const [client, pet] = await Promise.all([repository.getClient(entry.clientId), repository.getPet(entry.petId)]);
    if (client != null) owners.set(client.id, clientFullName(client));
    if (pet != null) pets.set(pet.id, pet.name);
  }
  return { owners, pets };
}

/**
 * The waiting and contacted entries with their owners' and pets' names,
 * loaded on first show and after every refresh of the repository context. The
 * entries show before their names; answers of a load that a newer one
 * replaced, or that ends after the drawer closed, are dropped.
 */
export function useWaitlist(): WaitlistState {
  const { repository, revision } = useRepository();
  const [state, setState] = useState<WaitlistState>({ names: noNames });

  useEffect(() => {
    let current = true;
    const stillWanted = () => current;
    async function load() {
      const waiting = await repository.listWaitlistEntries('waiting');
      const contacted = await repository.listWaitlistEntries('contacted');
      if (!current) return;
      const entries = orderWaitlist(waiting, contacted);
      setState((previous) => ({ ...previous, entries, loadError: undefined }));
      const names = await lookUpNames(repository, entries, stillWanted);
      if (current && names !== undefined) setState((previous) => ({ ...previous, names }));
    }
    load().catch((failure: unknown) => {
      if (current) setState((previous) => ({ ...previous, loadError: failureSentence(failure, loadFailureFallback) }));
    });
    return () => {
      current = false;
    };
  }, [repository, revision]);

  return state;
}
