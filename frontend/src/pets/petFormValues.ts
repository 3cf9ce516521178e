import { optionalNumber } from '../helpers/money';
import { presentFields } from '../helpers/presentFields';
import { formatPounds } from '../helpers/weight';
import type { Id, Pet, PetProfileInput, PetSex, Species } from '../repository/records';

/** The free-text fields of a pet, sent as typed (empty included). */
export const petTextKeys = [
  'primaryColor',
  'secondaryColor',
  'coatType',
  'coatCondition',
  'veterinarian',
  'veterinarianPhone',
  'vaccineInformation',
  'allergies',
  'medications',
  'medicalNotes',
  'behavioralNotes',
  'handlingInstructions',
  'groomingPreferences',
  'haircutStyle',
  'bladeInformation',
  'guardInformation',
  'shampooPreference',
  'specialInstructions',
  'internalNotes',
] as const;

export type PetTextKey = (typeof petTextKeys)[number];

export type PetFormValues = Record<PetTextKey, string> & {
  clientId: Id;
  name: string;
  species: Species;
  breed: string;
  mixedBreed: boolean;
  sex: PetSex;
  /** '' for Unknown, else 'true' or 'false'. */
  spayedNeutered: '' | 'true' | 'false';
  birthday: string;
  approximateAgeYears: string;
  weightLbs: string;
  vaccineExpiration: string;
  preferredGroomerId: Id;
  typicalServiceId: Id;
};

const noTexts = Object.fromEntries(petTextKeys.map((key) => [key, ''])) as Record<PetTextKey, string>;

export const newPetValues = (): PetFormValues => ({
  ...noTexts,
  clientId: '',
  name: '',
  species: 'dog',
  breed: '',
  mixedBreed: false,
  sex: 'unknown',
  spayedNeutered: '',
  birthday: '',
  approximateAgeYears: '',
  weightLbs: '',
  vaccineExpiration: '',
  preferredGroomerId: '',
  typicalServiceId: '',
});

export function petValues(pet: Pet): PetFormValues {
  const texts = Object.fromEntries(petTextKeys.map((key) => [key, pet[key] ?? ''])) as Record<PetTextKey, string>;
  return {
    ...texts,
    clientId: pet.clientId,
    name: pet.name,
    species: pet.species,
    breed: pet.breed,
    mixedBreed: pet.mixedBreed,
    sex: pet.sex,
    spayedNeutered: pet.spayedNeutered == null ? '' : pet.spayedNeutered ? 'true' : 'false',
    birthday: pet.birthday ?? '',
    approximateAgeYears: pet.approximateAgeYears == null ? '' : String(pet.approximateAgeYears),
    weightLbs: pet.weightLbs == null ? '' : formatPounds(pet.weightLbs),
    vaccineExpiration: pet.vaccineExpiration ?? '',
    preferredGroomerId: pet.preferredGroomerId ?? '',
    typicalServiceId: pet.typicalServiceId ?? '',
  };
}

const chosen = (text: string) => (text === '' ? undefined : text);

/**
 * The pet fields sent on create and save. Choices and numbers left empty are
 * left out; a date the user emptied on an existing pet is sent blank so the
 * repository clears it. A weight left as shown is sent as it was read, so the
 * stored grams are not rounded again.
 */
export function petInput(values: PetFormValues, current?: Pet): PetProfileInput {
  const date = (key: 'birthday' | 'vaccineExpiration') => (current?.[key] != null && values[key] === '' ? '' : chosen(values[key]));
  const storedWeight = current?.weightLbs;
  const weightKept = storedWeight != null && values.weightLbs === formatPounds(storedWeight);
  const texts = Object.fromEntries(petTextKeys.map((key) => [key, values[key]])) as Record<PetTextKey, string>;
  const chosenFields = presentFields({
    spayedNeutered: values.spayedNeutered === '' ? undefined : values.spayedNeutered === 'true',
    birthday: date('birthday'),
    approximateAgeYears: optionalNumber(values.approximateAgeYears),
    weightLbs: weightKept ? storedWeight : optionalNumber(values.weightLbs),
    vaccineExpiration: date('vaccineExpiration'),
    preferredGroomerId: chosen(values.preferredGroomerId),
    typicalServiceId: chosen(values.typicalServiceId),
  });
  const { clientId, name, species, breed, mixedBreed, sex } = values;
  return { clientId, name, species, breed, mixedBreed, sex, ...chosenFields, ...texts };
}

/** The fields the repository keeps once set: the form says so rather than seem to clear them. */
export function lockedOnceSet(pet: Pet | undefined) {
  return {
    spayedNeutered: pet?.spayedNeutered != null,
    weightLbs: pet?.weightLbs != null,
    preferredGroomerId: pet?.preferredGroomerId != null,
    typicalServiceId: pet?.typicalServiceId != null,
  };
}
