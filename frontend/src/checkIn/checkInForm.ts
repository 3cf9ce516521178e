// The check-in form: its first values for an arrival, and the input it sends.
import { addHours, max } from 'date-fns';
import { readLocalDateTime, showingOf, toLocalDateTimeValue, type Showing } from '../helpers/localDateTime';
import type { CheckInInput, ContactMethod, GroomingRecord } from '../repository/records';
import type { Arrival } from './arrivalQueue';

export interface CheckInFormValues {
  requestedChanges: string;
  coatCondition: string;
  matting: string;
  skinObservations: string;
  behavior: string;
  instructions: string;
  expectedPickupAt: string;
  /** Which showing of the pickup time is meant, where the clock shows that time twice. */
  expectedPickupShowing?: Showing | undefined;
  primaryPhone: string;
  alternatePhone: string;
  email: string;
  preferredContactMethod: ContactMethod;
}

export const mattingLevels = ['none', 'light', 'moderate', 'severe'] as const;

const text = (...values: Array<string | null | undefined>) => values.find((value) => value) ?? '';

/** Stored pickup; without one, an hour after the end but never sooner than two hours from now. */
function pickupMoment(arrival: Arrival, now: Date): Date | undefined {
  const stored = arrival.appointment.expectedPickupAt;
  if (stored) {
    const moment = new Date(stored);
    return Number.isNaN(moment.getTime()) ? undefined : moment;
  }
  return max([addHours(new Date(arrival.appointment.endsAt), 1), addHours(now, 2)]);
}

/** The pickup as the input's text, with its own showing when its clock time happens twice that night. */
function pickupValues(arrival: Arrival, now: Date): Pick<CheckInFormValues, 'expectedPickupAt' | 'expectedPickupShowing'> {
  const moment = pickupMoment(arrival, now);
  if (moment === undefined) return { expectedPickupAt: '' };
  return { expectedPickupAt: toLocalDateTimeValue(moment), expectedPickupShowing: showingOf(moment.toISOString()) };
}

export function fillCheckInForm(arrival: Arrival, now: Date): CheckInFormValues {
  const { appointment, pet, client } = arrival;
  const matting = text(appointment.checkInMatting).toLowerCase();
  return {
    requestedChanges: text(appointment.requestedChanges),
    coatCondition: text(appointment.checkInCoatCondition, pet.coatCondition),
    matting: (mattingLevels as readonly string[]).includes(matting) ? matting : '',
    skinObservations: text(appointment.checkInSkinObservations),
    behavior: text(appointment.checkInBehavior, pet.behavioralNotes),
    instructions: text(appointment.checkInInstructions, pet.specialInstructions),
    ...pickupValues(arrival, now),
    primaryPhone: client.primaryPhone,
    alternatePhone: text(client.alternatePhone),
    email: text(client.email),
    preferredContactMethod: client.preferredContactMethod,
  };
}


/** Empty contact fields are left out, so the stored values stay. */
export function toCheckInInput(form: CheckInFormValues, beforePhotoIds: string[]): CheckInInput {
  const pickup = readLocalDateTime(form.expectedPickupAt, form.expectedPickupShowing);
  const expectedPickupAt = pickup !== undefined && 'instant' in pickup ? pickup.instant : undefined;
  return {
    requestedChanges: form.requestedChanges,
    coatCondition: form.coatCondition,
    matting: form.matting,
    skinObservations: form.skinObservations,
    behavior: form.behavior,
    instructions: form.instructions,
    ...(expectedPickupAt === undefined ? {} : { expectedPickupAt }),
    contactUpdates: {
      primaryPhone: form.primaryPhone,
      ...(form.alternatePhone === '' ? {} : { alternatePhone: form.alternatePhone }),
      ...(form.email === '' ? {} : { email: form.email }),
      preferredContactMethod: form.preferredContactMethod,
    },
    beforePhotoIds,
  };
}

/** The previous groom's owner request, coat, behaviour and style copied over what it has. */
export function withPreviousGroom(form: CheckInFormValues, groom: GroomingRecord): CheckInFormValues {
  const style = [groom.haircutStyle, groom.blade && `Blade: ${groom.blade}`, groom.guard && `Guard: ${groom.guard}`, groom.groomingNotes].filter(
    (part): part is string => Boolean(part),
  );
  return {
    ...form,
    ...(groom.ownerRequest ? { requestedChanges: groom.ownerRequest } : {}),
    ...(groom.coatCondition ? { coatCondition: groom.coatCondition } : {}),
    ...(groom.behavior ? { behavior: groom.behavior } : {}),
    ...(style.length > 0 ? { instructions: style.join(' · ') } : {}),
  };
}
