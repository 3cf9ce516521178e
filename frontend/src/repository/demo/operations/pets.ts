// Pets: their checked input, search, creation, changes and archiving.
import { unnamedVaccineExpiration } from '../../../helpers/vaccination';
import type { Client, Id, Pet, PetPage, PetProfileFields, PetSearchOptions, PetSex, Species } from '../../records';
import { invalid, notFound } from '../failures';
import { withoutAbsent } from '../objects';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { compareByName, everyWordFound, matchScore, rankByScore } from '../search';
import type { DemoStore } from '../store';
import { optionalText, requireDateOnly, requireOneOf, requireText, requireWholeNumber } from '../validation';
import { clientFullName } from '../../../helpers/clientName';
import { refuseWhileVisitUnderWay } from './visitUnderWay';

const species: readonly Species[] = ['dog', 'cat', 'other'];
const sexes: readonly PetSex[] = ['female', 'male', 'unknown'];

/** The pet input's fields in their declared order. */
const profileKeys = [
  'clientId',
  'name',
  'species',
  'breed',
  'mixedBreed',
  'sex',
  'spayedNeutered',
  'birthday',
  'approximateAgeYears',
  'weightLbs',
  'primaryColor',
  'secondaryColor',
  'coatType',
  'coatCondition',
  'veterinarian',
  'veterinarianPhone',
  'vaccineInformation',
  'vaccineExpiration',
  'allergies',
  'medications',
  'medicalNotes',
  'behavioralNotes',
  'handlingInstructions',
  'groomingPreferences',
  'preferredGroomerId',
  'typicalServiceId',
  'haircutStyle',
  'bladeInformation',
  'guardInformation',
  'shampooPreference',
  'specialInstructions',
  'internalNotes',
] as const satisfies ReadonlyArray<keyof PetProfileFields>;

/** Kept as given: the flags, numbers, dates and references. Every other optional field is a trimmed text. */
const untrimmedKeys: ReadonlySet<string> = new Set([
  'mixedBreed',
  'spayedNeutered',
  'birthday',
  'approximateAgeYears',
  'weightLbs',
  'vaccineExpiration',
  'preferredGroomerId',
  'typicalServiceId',
]);

type PetInputValues = { [K in keyof PetProfileFields]?: unknown };

const given = (value: unknown) => value !== null && value !== undefined;
const blankText = (value: unknown) => typeof value === 'string' && value.trim() === '';
const largestWeightLbs = 1102;

/**
 * The input as kept, from the values merged over the pet (all of them on create)
 * and the expiration this write sent.
 */
function checkPetInput(store: DemoStore, merged: PetInputValues, sentExpiration: unknown): PetProfileFields {
  // A blank date clears the recorded one.
  const input = { ...merged };
  if (blankText(input.birthday)) input.birthday = undefined;
  if (blankText(input.vaccineExpiration)) input.vaccineExpiration = undefined;
  // An expiration needs its vaccine; a vaccine cleared takes its recorded expiration with it.
  const unnamed = unnamedVaccineExpiration(input.vaccineInformation, sentExpiration);
  if (unnamed !== undefined) throw invalid(unnamed);
  if (optionalText(input.vaccineInformation) === undefined) input.vaccineExpiration = undefined;
  const clientId = store.client(input.clientId as Id).id;
  if (given(input.preferredGroomerId) && !store.staff.has(input.preferredGroomerId as Id)) {
    throw notFound('Preferred groomer was not found.');
  }
  if (given(input.typicalServiceId) && !store.services.has(input.typicalServiceId as Id)) {
    throw notFound('Typical service was not found.');
  }
  if (given(input.birthday)) requireDateOnly(input.birthday, 'Birthday');
  if (given(input.vaccineExpiration)) requireDateOnly(input.vaccineExpiration, 'Vaccine expiration');
  if (given(input.approximateAgeYears)) requireWholeNumber(input.approximateAgeYears, 'Approximate age', 0, 100);
  if (given(input.weightLbs)) {
    const weight = input.weightLbs;
    if (typeof weight !== 'number' || !Number.isFinite(weight) || weight <= 0 || weight > largestWeightLbs) {
      throw invalid('Enter a valid pet weight.');
    }
  }
  const required: Record<string, unknown> = {
    clientId,
    species: requireOneOf(input.species, species, 'Species'),
    sex: requireOneOf(input.sex, sexes, 'Sex'),
    name: requireText(input.name, 'Pet name'),
    breed: requireText(input.breed, 'Breed'),
  };
  const checked: Record<string, unknown> = {};
  for (const key of profileKeys) {
    checked[key] = key in required ? required[key] : untrimmedKeys.has(key) ? input[key] : optionalText(input[key]);
  }
  return withoutAbsent(checked) as unknown as PetProfileFields;
}

/** A pet record with its profile replaced; record fields come after the profile. */
function petRecord(
  id: Id,
  profile: PetProfileFields,
  current: Pick<Pet, 'status' | 'createdAt' | 'warnings' | 'photos'>,
  updatedAt: string,
): Pet {
  const { status, createdAt, warnings, photos } = current;
  return { id, ...profile, status, createdAt, updatedAt, warnings, photos };
}

function searchPets(store: DemoStore, text: string, options: PetSearchOptions | null | undefined) {
  const candidates = [...store.pets.values()].filter(
    (pet) =>
      (options?.includeArchived === true || pet.status !== 'archived') &&
      (options?.clientId == null || pet.clientId === options.clientId),
  );
  const ranked = rankByScore(
    candidates,
    (pet) => {
      const owner = store.clients.get(pet.clientId);
      const texts = [pet.name, pet.breed, owner?.firstName, owner?.lastName, owner && clientFullName(owner), owner?.email];
      const phones = [owner?.primaryPhone, owner?.alternatePhone];
      // Found when every word is; the score only ranks what is found.
      return everyWordFound(text, texts, phones) ? Math.max(1, matchScore(text, texts, phones)) : 0;
    },
    compareByName,
  );
  const page: PetPage = pageOf(ranked, options);
  if (options?.includeOwners !== true) return page;
  const ownerIds = new Set(page.items.map((pet) => pet.clientId));
  const owners = [...ownerIds].map((id) => store.clients.get(id)).filter((owner): owner is Client => owner !== undefined);
  return { ...page, owners };
}

export function createPet(store: DemoStore, input: PetInputValues): Pet {
  const profile = checkPetInput(store, input, input.vaccineExpiration);
  if (store.client(profile.clientId).accountStatus === 'archived')
    throw invalid('A pet cannot be added to an archived client.');
  const now = store.now();
  const pet = petRecord(
    store.checkedId('pet'),
    profile,
    { status: 'active', createdAt: now, warnings: [], photos: [] },
    now,
  );
  store.pets.set(pet.id, pet);
  store.audit('pet.created', 'pet', pet.id, `Created pet ${pet.name}.`);
  return pet;
}

const requiredKeys: readonly string[] = ['clientId', 'name', 'species', 'breed', 'mixedBreed', 'sex'];

function updatePet(store: DemoStore, petId: Id, changes: PetInputValues): Pet {
  const current = store.pet(petId);
  const input: PetInputValues = { ...current };
  for (const key of profileKeys) {
    const keptUnlessGiven = requiredKeys.includes(key);
    if (keptUnlessGiven ? given(changes[key]) : key in changes) input[key] = changes[key];
  }
  const pet = petRecord(current.id, checkPetInput(store, input, changes.vaccineExpiration), current, store.now());
  store.pets.set(pet.id, pet);
  store.audit('pet.updated', 'pet', pet.id, `Updated pet ${pet.name}.`);
  return pet;
}

function archivePet(store: DemoStore, petId: Id): Pet {
  const current = store.pet(petId);
  refuseWhileVisitUnderWay(store, 'pet', petId);
  if (current.status === 'archived') return current;
  const pet: Pet = { ...current, status: 'archived', updatedAt: store.now() };
  store.pets.set(pet.id, pet);
  store.audit('pet.archived', 'pet', pet.id, `Archived pet ${pet.name}.`);
  return pet;
}

export function petOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'getPet' | 'searchPets' | 'createPet' | 'updatePet' | 'archivePet'> {
  return {
    getPet: (petId) => read((store) => store.pets.get(petId) ?? null),
    searchPets: (text, options) => read((store) => searchPets(store, text, options)),
    createPet: (input) => write((store) => createPet(store, input)),
    updatePet: (petId, changes) => write((store) => updatePet(store, petId, changes)),
    archivePet: (petId) => write((store) => archivePet(store, petId)),
  };
}
