// A pet's warnings and photos, and attachments, which the demo answers
// without reading, copying or keeping any file.
import type {
  Attachment,
  Id,
  IngestAttachmentInput,
  Pet,
  PetPhoto,
  PetPhotoInput,
  PetWarning,
  PetWarningInput,
  WarningSeverity,
  WarningType,
} from '../../records';
import { conflict, invalid, notFound } from '../failures';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { optionalText, requireOneOf, requireRelativePhotoPath, requireText } from '../validation';

const warningTypes: readonly WarningType[] = [
  'bite_warning',
  'diabetic',
  'seizure_history',
  'skin_condition',
  'senior_pet',
  'difficult_handling',
  'special_handling',
  'allergy',
  'other',
];
const severities: readonly WarningSeverity[] = ['notice', 'important', 'critical'];

function storePet(store: DemoStore, pet: Pet, changes: Pick<Pet, 'warnings'> | Pick<Pet, 'photos'>): void {
  store.pets.set(pet.id, { ...pet, ...changes, updatedAt: store.now() });
}

const activeWarningExists = 'That active warning is already on this pet.';

/** A pet carries at most one active warning of each type. */
function refuseSecondActiveWarning(pet: Pet, type: WarningType, exceptId?: Id): void {
  if (pet.warnings.some((warning) => warning.active && warning.type === type && warning.id !== exceptId)) {
    throw conflict(activeWarningExists);
  }
}

function addPetWarning(store: DemoStore, petId: Id, input: PetWarningInput): PetWarning {
  const pet = store.pet(petId);
  const type = requireOneOf(input.type, warningTypes, 'Warning type');
  const label = requireText(input.label, 'Warning label');
  const details = optionalText(input.details);
  const severity = requireOneOf(input.severity, severities, 'Warning severity');
  refuseSecondActiveWarning(pet, type);
  const warning: PetWarning = withoutAbsent({
    id: store.checkedId('warning'),
    petId: pet.id,
    type,
    label,
    details,
    severity,
    active: true,
    createdAt: store.now(),
  });
  storePet(store, pet, { warnings: [...pet.warnings, warning] });
  store.audit('pet.warning_added', 'pet', pet.id, `Added ${label} warning to ${pet.name}.`);
  return warning;
}

function setPetWarningActive(store: DemoStore, petId: Id, warningId: Id, active: boolean): PetWarning {
  const pet = store.pet(petId);
  const current = pet.warnings.find((warning) => warning.id === warningId);
  if (current === undefined) throw notFound('Pet warning was not found.');
  if (active) refuseSecondActiveWarning(pet, current.type, current.id);
  const warning = { ...current, active };
  storePet(store, pet, { warnings: pet.warnings.map((each) => (each.id === warningId ? warning : each)) });
  store.audit('pet.warning_changed', 'pet', pet.id, `${active ? 'Activated' : 'Cleared'} ${warning.label} warning.`);
  return warning;
}

function addPetPhoto(store: DemoStore, petId: Id, input: PetPhotoInput): PetPhoto {
  const pet = store.pet(petId);
  const isPrimary = input.isPrimary === true || pet.photos.length === 0;
  const photo: PetPhoto = withoutAbsent({
    id: store.checkedId('photo'),
    petId: pet.id,
    path: requireRelativePhotoPath(input.path),
    thumbnailPath: optionalText(input.thumbnailPath) === undefined ? undefined : requireRelativePhotoPath(input.thumbnailPath),
    caption: optionalText(input.caption),
    isPrimary,
    createdAt: store.now(),
  });
  const others = isPrimary ? pet.photos.map((each) => ({ ...each, isPrimary: false })) : pet.photos;
  storePet(store, pet, { photos: [...others, photo] });
  return photo;
}

function setPrimaryPetPhoto(store: DemoStore, petId: Id, photoId: Id): Pet {
  const pet = store.pet(petId);
  if (!pet.photos.some((photo) => photo.id === photoId)) throw notFound('Pet photo was not found.');
  storePet(store, pet, { photos: pet.photos.map((photo) => ({ ...photo, isPrimary: photo.id === photoId })) });
  return store.pets.get(pet.id)!;
}

function ingestAttachment(store: DemoStore, input: IngestAttachmentInput): Attachment {
  if (input.entityType === 'pet') {
    if (input.category === 'before_photo' || input.category === 'after_photo') {
      throw invalid('Before and after photos must be attached to an appointment or grooming record.');
    }
    store.pet(input.entityId);
  }
  if (input.entityType === 'appointment' && !store.appointments.has(input.entityId)) {
    throw notFound('That appointment no longer exists.');
  }
  return withoutAbsent({
    id: store.newId('attachment'),
    entityType: input.entityType,
    entityId: input.entityId,
    category: input.category,
    path: `attachments/${input.entityType}/${input.entityId}/${store.nowMs()}-photo.jpg`,
    caption: optionalText(input.caption),
    isPrimary: input.isPrimary ?? false,
    createdAt: store.now(),
    // The demo copies no file: it records a JPEG reference with nothing stored.
    mediaType: 'image/jpeg',
    byteSize: 0,
  });
}

export function petCareOperations({
  write,
}: DemoRunner): DemoOperations<
  'addPetWarning' | 'setPetWarningActive' | 'addPetPhoto' | 'setPrimaryPetPhoto' | 'ingestAttachment'
> {
  return {
    addPetWarning: (petId, input) => write((store) => addPetWarning(store, petId, input)),
    setPetWarningActive: (petId, warningId, active) =>
      write((store) => setPetWarningActive(store, petId, warningId, active)),
    addPetPhoto: (petId, input) => write((store) => addPetPhoto(store, petId, input)),
    setPrimaryPetPhoto: (petId, photoId) => write((store) => setPrimaryPetPhoto(store, petId, photoId)),
    ingestAttachment: (input) => write((store) => ingestAttachment(store, input)),
  };
}
