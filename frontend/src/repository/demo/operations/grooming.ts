// The groom of a visit: its working draft, its finished record and the moves
// from grooming to ready for pickup.
import type {
  Appointment,
  GroomingDraft,
  GroomingDraftUpdate,
  GroomingRecord,
  Id,
  PageRequest,
  Pet,
} from '../../records';
import { groomingNoteFields } from '../../records';
import { duplicate, invalid, invalidTransition } from '../failures';
import { withoutAbsent } from '../objects';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { newestFirst, type DemoStore } from '../store';
import { optionalText, sumChecked } from '../validation';
import { movedAppointment, storeMove } from './statusMoves';


/** A visit's first draft: the pet's usual style and what check-in noted. */
export function newDraft(appointment: Appointment, pet: Pet): GroomingDraft {
  return withoutAbsent({
    appointmentId: appointment.id,
    petId: appointment.petId,
    groomerId: appointment.groomerId,
    haircutStyle: pet.haircutStyle,
    blade: pet.bladeInformation,
    guard: pet.guardInformation,
    shampoo: pet.shampooPreference,
    coatCondition: appointment.checkInCoatCondition ?? pet.coatCondition,
    behavior: appointment.checkInBehavior,
    ownerRequest: appointment.requestedChanges ?? appointment.checkInInstructions,
    beforePhotoIds: [],
    afterPhotoIds: [],
  });
}

/** A first groom's texts from the pet's profile; the products and behaviour noted so far stay. */
function petGroomingDefaults(
  pet: Pet,
  draft: GroomingDraft,
): Record<(typeof groomingNoteFields)[number], string | null | undefined> {
  return {
    haircutStyle: pet.haircutStyle,
    blade: pet.bladeInformation,
    guard: pet.guardInformation,
    products: draft.products,
    shampoo: pet.shampooPreference,
    coatCondition: pet.coatCondition,
    behavior: draft.behavior,
    ownerRequest: pet.specialInstructions,
    groomingNotes: pet.groomingPreferences,
    internalNotes: pet.internalNotes,
  };
}

function draftOf(store: DemoStore, appointment: Appointment): GroomingDraft {
  return store.groomingDrafts.get(appointment.id) ?? newDraft(appointment, store.pet(appointment.petId));
}

/** The draft with every field the changes hold replaced; note texts trimmed, blank ones removed. */
function mergeDraft(draft: GroomingDraft, changes: GroomingDraftUpdate): GroomingDraft {
  const merged: Record<string, unknown> = { ...draft };
  for (const field of groomingNoteFields) {
    merged[field] = optionalText(field in changes ? changes[field] : draft[field]);
  }
  merged.beforePhotoIds = [...(changes.beforePhotoIds ?? draft.beforePhotoIds ?? [])];
  merged.afterPhotoIds = [...(changes.afterPhotoIds ?? draft.afterPhotoIds ?? [])];
  return withoutAbsent(merged) as unknown as GroomingDraft;
}

/** The pet's grooming record with the latest groom, leaving out one visit's. */
export function newestRecord(store: DemoStore, petId: Id, leaveOut?: Id): GroomingRecord | undefined {
  const records = [...store.groomingRecords.values()].filter(
    (record) => record.petId === petId && record.appointmentId !== leaveOut,
  );
  return newestFirst(records, (record) => record.performedAt)[0];
}

const recordOfVisit = (store: DemoStore, appointmentId: Id) =>
  [...store.groomingRecords.values()].find((record) => record.appointmentId === appointmentId);

function startGroom(store: DemoStore, appointmentId: Id): Appointment {
  const current = store.appointment(appointmentId);
  const moved = movedAppointment(store, current, 'in_progress');
  storeMove(store, current, moved);
  if (!store.groomingDrafts.has(moved.id)) store.groomingDrafts.set(moved.id, draftOf(store, moved));
  store.audit('groom.started', 'appointment', moved.id, 'Started groom.');
  return moved;
}

function markReadyForPickup(store: DemoStore, appointmentId: Id): Appointment {
  const current = store.appointment(appointmentId);
  if (current.status !== 'in_progress')
    throw invalidTransition('Start and complete the groom before marking the pet ready.');
  if (recordOfVisit(store, current.id) === undefined || current.groomCompletedAt == null) {
    throw invalid('Complete the grooming record before marking the pet ready for pickup.');
  }
  const moved = movedAppointment(store, current, 'ready_for_pickup');
  storeMove(store, current, moved);
  store.audit(
    'appointment.ready_for_pickup',
    'appointment',
    moved.id,
    'Marked pet ready for pickup and prepared its message.',
  );
  return moved;
}

const openForLastGroom = ['scheduled', 'confirmed', 'arrived', 'checked_in', 'in_progress'];

function lastGroomDraft(store: DemoStore, appointmentId: Id): GroomingDraft {
  const appointment = store.appointment(appointmentId);
  if (!openForLastGroom.includes(appointment.status))
    throw invalid('Last groom details cannot be applied to a closed appointment.');
  const current = draftOf(store, appointment);
  const last = newestRecord(store, appointment.petId, appointment.id);
  const texts =
    last === undefined
      ? petGroomingDefaults(store.pet(appointment.petId), current)
      : Object.fromEntries(groomingNoteFields.map((field) => [field, last[field]]));
  const draft: GroomingDraft = withoutAbsent({
    appointmentId: appointment.id,
    petId: current.petId,
    groomerId: appointment.groomerId,
    ...texts,
    beforePhotoIds: current.beforePhotoIds,
    afterPhotoIds: current.afterPhotoIds,
  }) as GroomingDraft;
  store.groomingDrafts.set(appointment.id, draft);
  return draft;
}

function saveGroomingDraft(store: DemoStore, appointmentId: Id, changes: GroomingDraftUpdate): GroomingDraft {
  const appointment = store.appointment(appointmentId);
  if (appointment.status !== 'checked_in' && appointment.status !== 'in_progress') {
    throw invalid('Grooming details can only be edited after check-in and before completion.');
  }
  if (appointment.groomCompletedAt != null || recordOfVisit(store, appointment.id) !== undefined) {
    throw invalid('The completed grooming record can no longer be edited as a draft.');
  }
  const draft = mergeDraft(draftOf(store, appointment), changes);
  store.groomingDrafts.set(appointment.id, draft);
  return draft;
}

function completeGroom(
  store: DemoStore,
  appointmentId: Id,
  changes: GroomingDraftUpdate | null | undefined,
): GroomingRecord {
  const appointment = store.appointment(appointmentId);
  if (appointment.status !== 'in_progress')
    throw invalidTransition('A groom must be in progress before it can be completed.');
  if (recordOfVisit(store, appointment.id) !== undefined)
    throw duplicate('A grooming record already exists for this appointment.');
  const draft = mergeDraft(draftOf(store, appointment), changes ?? {});
  const now = store.now();
  const record: GroomingRecord = withoutAbsent({
    id: store.checkedId('grooming-record'),
    appointmentId: appointment.id,
    petId: appointment.petId,
    groomerId: appointment.groomerId,
    performedAt: now,
    serviceSummary: appointment.services.map((line) => line.serviceName).join(', '),
    priceCents: sumChecked(
      appointment.services.map((line) => line.adjustedPriceCents * line.quantity),
      'Groom price',
    ),
    ...Object.fromEntries(groomingNoteFields.map((field) => [field, draft[field]])),
    beforePhotoIds: draft.beforePhotoIds,
    afterPhotoIds: draft.afterPhotoIds,
  }) as GroomingRecord;
  store.groomingRecords.set(record.id, record);
  store.appointments.set(appointment.id, { ...appointment, groomCompletedAt: now, updatedAt: now });
  store.groomingDrafts.set(appointment.id, draft);
  store.audit('groom.completed', 'grooming_record', record.id, 'Completed grooming record.');
  return record;
}

function listGroomingRecords(store: DemoStore, petId: Id, paging: PageRequest | null | undefined) {
  const pet = store.pet(petId);
  const records = [...store.groomingRecords.values()].filter((record) => record.petId === pet.id);
  return pageOf(
    newestFirst(records, (record) => record.performedAt),
    paging,
  );
}

export function groomingOperations({
  read,
  write,
}: DemoRunner): DemoOperations<
  | 'startGroom'
  | 'markReadyForPickup'
  | 'getGroomingDraft'
  | 'useLastGroom'
  | 'saveGroomingDraft'
  | 'completeGroom'
  | 'getLastGroomingRecord'
  | 'listGroomingRecords'
> {
  return {
    startGroom: (appointmentId) => write((store) => startGroom(store, appointmentId)),
    markReadyForPickup: (appointmentId) => write((store) => markReadyForPickup(store, appointmentId)),
    getGroomingDraft: (appointmentId) => read((store) => store.groomingDrafts.get(appointmentId) ?? null),
    useLastGroom: (appointmentId) => write((store) => lastGroomDraft(store, appointmentId)),
    saveGroomingDraft: (appointmentId, changes) => write((store) => saveGroomingDraft(store, appointmentId, changes)),
    completeGroom: (appointmentId, changes) => write((store) => completeGroom(store, appointmentId, changes)),
    getLastGroomingRecord: (petId) => read((store) => newestRecord(store, store.pet(petId).id) ?? null),
    listGroomingRecords: (petId, paging) => read((store) => listGroomingRecords(store, petId, paging)),
  };
}
