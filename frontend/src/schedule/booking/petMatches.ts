// The booking panel's pet search: the pets for the text, each with its owner,
// so two pets of one name (29 Bears in a shop) are told apart by household,
// and two owners of one name by the last digits of their phone.
import { clientFullName } from '../../helpers/clientName';
import { nationalDigits } from '../../helpers/phones';
import type { TolvaneRepository } from '../../repository/RepositoryClient';
import type { Client, Pet } from '../../repository/records';

export const petsListed = 8;

export interface PetMatch {
  pet: Pet;
  /** Null when the owner record is gone. */
  owner: Client | null;
}

export interface PetMatches {
  matches: PetMatch[];
  /** How many pets match in all, listed or not. */
  total: number;
}

/** The first pets for the text with their owners, all in one answer: a key costs one trip to the repository. */
export async function searchPetsWithOwners(repository: Pick<TolvaneRepository, 'searchPets'>, text: string): Promise<PetMatches> {
  const found = await repository.searchPets(text, { pageSize: petsListed, includeOwners: true });
  const owners = new Map((found.owners ?? []).map((owner) => [owner.id, owner]));
  return { matches: found.items.map((pet) => ({ pet, owner: owners.get(pet.clientId) ?? null })), total: found.total };
}

/** "Dana Rogers · phone ending 4821"; "Owner record missing" when there is none. */
export function ownerLine(owner: Client | null): string {
  if (owner === null) return 'Owner record missing';
  const digits = nationalDigits(owner.primaryPhone);
  const name = clientFullName(owner);
  return digits.length >= 4 ? `${name} · phone ending ${digits.slice(-4)}` : name;
}

/** "First 8 of 29 matching pets…" when more match than are listed; else nothing. */
export function moreMatchesLine({ matches, total }: PetMatches): string | undefined {
  if (total <= matches.length) return undefined;
  return `First ${matches.length} of ${total.toLocaleString('en-US')} matching pets. Type more of the owner’s name, phone or email to narrow the list.`;
}
