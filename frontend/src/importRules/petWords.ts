// What another program's sex words for a pet name: the sex and the spay/neuter
// status. The repository stores them by the same table
// (src/repository/imports/import_pet_words.cpp); tests/shared_cases/import_cells.json
// holds the cases both must answer alike.

export interface PetSexWord {
  sex: 'male' | 'female' | 'unknown';
  reproductiveStatus: 'intact' | 'spayed' | 'neutered' | 'unknown';
}

const male: PetSexWord = { sex: 'male', reproductiveStatus: 'unknown' };
const intactMale: PetSexWord = { sex: 'male', reproductiveStatus: 'intact' };
const neuteredMale: PetSexWord = { sex: 'male', reproductiveStatus: 'neutered' };
const female: PetSexWord = { sex: 'female', reproductiveStatus: 'unknown' };
const intactFemale: PetSexWord = { sex: 'female', reproductiveStatus: 'intact' };
const spayedFemale: PetSexWord = { sex: 'female', reproductiveStatus: 'spayed' };
const unknown: PetSexWord = { sex: 'unknown', reproductiveStatus: 'unknown' };

// Keyed by the word's letters alone, so "Neutered Male", "M/N" and "male (neutered)" read alike.
const sexWords = new Map<string, PetSexWord>([
  ...['u', 'unk', 'unknown'].map((word) => [word, unknown] as const),
  ...['m', 'male', 'boy'].map((word) => [word, male] as const),
  ...['mi', 'intactmale', 'maleintact', 'entiremale', 'maleentire'].map((word) => [word, intactMale] as const),
  ...[
    'mn',
    'nm',
    'mc',
    'neutered',
    'neuteredmale',
    'maleneutered',
    'castrated',
    'castratedmale',
    'malecastrated',
    'fixedmale',
    'malefixed',
  ].map((word) => [word, neuteredMale] as const),
  ...['f', 'female', 'girl'].map((word) => [word, female] as const),
  ...['fi', 'intactfemale', 'femaleintact', 'entirefemale', 'femaleentire'].map((word) => [word, intactFemale] as const),
  ...['fs', 'sf', 'spayed', 'spayedfemale', 'femalespayed', 'fixedfemale', 'femalefixed'].map(
    (word) => [word, spayedFemale] as const,
  ),
]);

/** The sex a cell names; undefined for a word the table does not know, punctuation alone ("?") included. A blank cell is unknown. */
export function readPetSex(text: string): PetSexWord | undefined {
  if (text.trim() === '') return unknown;
  return sexWords.get(text.toLowerCase().replace(/[^a-z0-9]/g, ''));
}

/** The warning on a row whose sex word the table does not know, naming the word. */
export function unknownSexWarning(text: string): string {
  return `“${text.trim()}” is not a sex Tolvane knows; the pet is saved with sex Unknown.`;
}

export interface PetSpeciesWord {
  species: 'dog' | 'cat' | 'other';
  /** The file named an animal the pet form files under "other"; its word is kept on the pet. */
  keepsWord: boolean;
}

const speciesWords = new Map<string, PetSpeciesWord['species']>([
  ...['', 'dog', 'canine', 'k9', 'puppy'].map((word) => [word, 'dog'] as const),
  ...['cat', 'feline', 'kitten'].map((word) => [word, 'cat'] as const),
  ...['other', 'otheranimal'].map((word) => [word, 'other'] as const),
]);

/** A species the pet form offers: "K9" is a dog, "Rabbit" is other and keeps its word. */
export function readPetSpecies(text: string): PetSpeciesWord {
  const species = speciesWords.get(text.toLowerCase().replace(/[^a-z0-9]/g, ''));
  return species === undefined ? { species: 'other', keepsWord: true } : { species, keepsWord: false };
}
