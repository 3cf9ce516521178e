// Checking a pet in: the owner's contact changes, the check-in notes and the
// visit's first grooming draft.
import type { Appointment, CheckInInput, CheckInResult, Id } from '../../records';
import { invalid, invalidTransition } from '../failures';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { optionalText, requireInstant } from '../validation';
import { refreshNextAppointment } from './booking';
import { recordCheckInPhones } from './clientPhones';
import { checkClientInput, withClientFields, type ClientInputValues } from './clients';
import { newDraft, newestRecord } from './grooming';

const expected = ['scheduled', 'confirmed', 'arrived'];
const mattingLevels = ['none', 'light', 'moderate', 'severe'];

/** One of the four matting words in any letter case; blank is none. */
function mattingLevel(text: string | null | undefined): string {
  const level = (text ?? '').trim().toLowerCase();
  if (level === '') return 'none';
  if (!mattingLevels.includes(level)) throw invalid('Choose none, light, moderate, or severe for matting.');
  return level;
}

function applyContactUpdates(
  store: DemoStore,
  clientId: Id,
  updates: NonNullable<CheckInInput['contactUpdates']>,
  now: string,
): void {
  const client = store.client(clientId);
  const values: ClientInputValues = {
    ...client,
    primaryPhone: updates.primaryPhone ?? client.primaryPhone,
    alternatePhone: 'alternatePhone' in updates ? updates.alternatePhone : client.alternatePhone,
    email: 'email' in updates ? updates.email : client.email,
    preferredContactMethod: updates.preferredContactMethod ?? client.preferredContactMethod,
  };
  const updated = withClientFields(client, checkClientInput(values, client.accountStatus, client), now);
  store.clients.set(client.id, updated);
  if (updates.primaryPhone != null || updates.alternatePhone != null) recordCheckInPhones(store, client, updated);
}

function checkInAppointment(store: DemoStore, appointmentId: Id, input: CheckInInput): CheckInResult {
  const current = store.appointment(appointmentId);
  if (!expected.includes(current.status))
    throw invalidTransition('Only an expected or arrived appointment can be checked in.');
  const pet = store.pet(current.petId);
  store.client(current.clientId); // The owner must still exist.
  const matting = mattingLevel(input.matting);
  const now = store.now();
  if (input.contactUpdates != null) applyContactUpdates(store, current.clientId, input.contactUpdates, now);
  let expectedPickupAt: string | undefined;
  if (input.expectedPickupAt != null) {
    expectedPickupAt = requireInstant(input.expectedPickupAt, 'Expected pickup time');
    if (Date.parse(expectedPickupAt) <= Date.parse(now)) throw invalid('Expected pickup time must be after check-in.');
  }

  const {
    requestedChanges: _r,
    checkInCoatCondition: _c,
    checkInMatting: _m,
    checkInSkinObservations: _s,
    checkInBehavior: _b,
    checkInInstructions: _i,
    expectedPickupAt: _e,
    ...rest
  } = current;
  const appointment: Appointment = withoutAbsent({
    ...rest,
    status: 'checked_in' as const,
    requestedChanges: optionalText(input.requestedChanges),
    checkInCoatCondition: optionalText(input.coatCondition),
    checkInMatting: matting,
    checkInSkinObservations: optionalText(input.skinObservations),
    checkInBehavior: optionalText(input.behavior),
    checkInInstructions: optionalText(input.instructions),
    expectedPickupAt,
    checkedInAt: now,
    updatedAt: now,
  });
  store.appointments.set(appointment.id, appointment);
  refreshNextAppointment(store, appointment.clientId);

  const stored = store.groomingDrafts.get(appointment.id);
  const draft = stored
    ? withoutAbsent({
        ...stored,
        groomerId: appointment.groomerId,
        coatCondition: appointment.checkInCoatCondition ?? stored.coatCondition,
        behavior: appointment.checkInBehavior ?? stored.behavior,
        ownerRequest: appointment.requestedChanges ?? appointment.checkInInstructions ?? stored.ownerRequest,
        beforePhotoIds: input.beforePhotoIds ?? stored.beforePhotoIds,
      })
    : { ...newDraft(appointment, pet), beforePhotoIds: input.beforePhotoIds ?? [] };
  store.groomingDrafts.set(appointment.id, draft);
  store.audit('appointment.checked_in', 'appointment', appointment.id, `Checked in ${pet.name}.`);

  const previousGroom = newestRecord(store, pet.id, appointment.id);
  return {
    appointment,
    pet,
    activeWarnings: pet.warnings.filter((warning) => warning.active),
    ...(previousGroom === undefined ? {} : { previousGroom }),
  };
}

export function checkInOperations({ write }: DemoRunner): DemoOperations<'checkInAppointment'> {
  return {
    checkInAppointment: (appointmentId, input) => write((store) => checkInAppointment(store, appointmentId, input)),
  };
}
