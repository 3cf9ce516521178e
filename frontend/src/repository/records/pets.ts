import type { Client } from './clients';
import type { CalendarDate, Id, Instant, Page } from './common';

export type Species = 'dog' | 'cat' | 'other';
export type PetSex = 'male' | 'female' | 'unknown';
export type WarningType =
  | 'bite_warning'
  | 'diabetic'
  | 'seizure_history'
  | 'skin_condition'
  | 'senior_pet'
  | 'difficult_handling'
  | 'special_handling'
  | 'allergy'
  | 'other';
export type WarningSeverity = 'notice' | 'important' | 'critical';

export interface PetWarning {
  id: Id;
  petId: Id;
  type: WarningType;
  label: string;
  details?: string | null;
  severity: WarningSeverity;
  active: boolean;
  createdAt: Instant;
}

export interface PetPhoto {
  id: Id;
  petId: Id;
  path: string;
  thumbnailPath?: string | null;
  caption?: string | null;
  isPrimary: boolean;
  createdAt: Instant;
}

/** The profile fields a pet record and its inputs share. */
export interface PetProfileFields {
  clientId: Id;
  name: string;
  species: Species;
  breed: string;
  mixedBreed: boolean;
  sex: PetSex;
  spayedNeutered?: boolean | null;
  birthday?: CalendarDate | null;
  approximateAgeYears?: number | null;
  weightLbs?: number | null;
  primaryColor?: string | null;
  secondaryColor?: string | null;
  coatType?: string | null;
  coatCondition?: string | null;
  veterinarian?: string | null;
  veterinarianPhone?: string | null;
  vaccineInformation?: string | null;
  vaccineExpiration?: CalendarDate | null;
  allergies?: string | null;
  medications?: string | null;
  medicalNotes?: string | null;
  behavioralNotes?: string | null;
  handlingInstructions?: string | null;
  groomingPreferences?: string | null;
  preferredGroomerId?: Id | null;
  typicalServiceId?: Id | null;
  haircutStyle?: string | null;
  bladeInformation?: string | null;
  guardInformation?: string | null;
  shampooPreference?: string | null;
  specialInstructions?: string | null;
  internalNotes?: string | null;
}

export interface Pet extends PetProfileFields {
  id: Id;
  status: 'active' | 'archived';
  createdAt: Instant;
  updatedAt: Instant;
  warnings: PetWarning[];
  photos: PetPhoto[];
}

export type PetProfileInput = PetProfileFields;
/** Only the given keys change. */
export type PetUpdateInput = { [K in keyof PetProfileFields]?: PetProfileFields[K] | null };

export interface PetSearchOptions {
  page?: number;
  pageSize?: number;
  clientId?: Id;
  includeArchived?: boolean;
  /** Also answer the owners of the listed pets, so a picker names each household without asking for it. */
  includeOwners?: boolean;
}

/** A page of pets; `owners` (each listed pet's owner once, in list order) only when asked with `includeOwners`. */
export interface PetPage extends Page<Pet> {
  owners?: Client[];
}

export interface PetWarningInput {
  type: WarningType;
  label: string;
  details?: string | null;
  severity: WarningSeverity;
}

export interface PetPhotoInput {
  path: string;
  thumbnailPath?: string | null;
  caption?: string | null;
  isPrimary?: boolean;
}

export type AttachmentEntityType = 'pet' | 'appointment' | 'grooming-record';
export type AttachmentCategory =
  | 'other'
  | 'document'
  | 'vaccination'
  | 'before_photo'
  | 'after_photo'
  | 'profile_photo';

export interface IngestAttachmentInput {
  entityType: AttachmentEntityType;
  entityId: Id;
  category: AttachmentCategory;
  sourcePath: string;
  caption?: string | null;
  isPrimary?: boolean;
}

export interface Attachment {
  id: Id;
  entityType: AttachmentEntityType;
  entityId: Id;
  category: AttachmentCategory;
  path: string;
  caption?: string | null;
  isPrimary: boolean;
  createdAt: Instant;
  /** The stored copy's media type and size, as its record holds them. */
  mediaType: string;
  byteSize: number;
}
