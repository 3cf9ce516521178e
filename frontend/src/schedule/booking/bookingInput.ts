// Turns the booking draft into what the repository is sent: the service lines
// with their confirmed prices, the booking itself and the repeat that follows it.
import { addWeeks, parseISO } from 'date-fns';
import { parseDollarsToCents } from '../../helpers/money';
import { readWholeNumberWithin } from '../../helpers/wholeNumber';
import type {
  Appointment,
  AppointmentServiceSelection,
  BookAppointmentInput,
  CreateRecurrenceInput,
  Id,
  Instant,
  Pet,
  Service,
} from '../../repository/records';
import { futureAppointmentLimits, type BookingDraft } from './bookingDraft';

export const bookingSentences = {
  selectPetAndService: 'Select a pet and at least one service.',
  unreadableStart: 'Enter the day and time of the visit.',
  proposedStartPassed: (time: string) => `The proposed time, ${time}, has passed. Choose the day and time of the visit.`,
  noOwner: 'The selected pet no longer has an active owner record.',
  saveFallback: 'Tolvane could not save this appointment.',
  unreadablePrice: (name: string) => `Enter a valid price for ${name}, with no more than two decimal places.`,
  missingReason: (name: string) => `Add a price adjustment reason for ${name}.`,
  futureAppointments: `Enter from ${futureAppointmentLimits.min} to ${futureAppointmentLimits.max} future appointments.`,
};

/** The number of future appointments of a repeat, when it is a whole number within the limits. */
export const readFutureAppointments = (text: string) =>
  readWholeNumberWithin(text, futureAppointmentLimits.min, futureAppointmentLimits.max);

/** The selected services that the panel loaded, in the loaded list's order. */
export function selectedServices(services: readonly Service[], selectedIds: readonly Id[]): Service[] {
  return services.filter((service) => selectedIds.includes(service.id));
}

/** The typed price where it reads, else the service's default, summed over the selected services. */
export function estimatePriceCents(services: readonly Service[], draft: BookingDraft): number {
  return selectedServices(services, draft.selectedServiceIds).reduce(
    (total, service) => total + (parseDollarsToCents(draft.priceTexts[service.id] ?? '') ?? service.defaultPriceCents),
    0,
  );
}

export type ServiceLinesResult = { lines: AppointmentServiceSelection[] } | { error: string };

/**
 * One line per selected service. A blank price keeps the default; a typed one
 * must read as dollars and cents, and one that differs from the default needs
 * its reason. The line carries an override (with its reason) only when the
 * price differs, so an unchanged price is stored as the plain default.
 */
export function buildServiceLines(services: readonly Service[], draft: BookingDraft): ServiceLinesResult {
  const lines: AppointmentServiceSelection[] = [];
  for (const service of selectedServices(services, draft.selectedServiceIds)) {
    const priceText = (draft.priceTexts[service.id] ?? '').trim();
    const price = priceText === '' ? service.defaultPriceCents : parseDollarsToCents(priceText);
    if (price === undefined) return { error: bookingSentences.unreadablePrice(service.name) };
    if (price === service.defaultPriceCents) {
      lines.push({ serviceId: service.id });
      continue;
    }
    const reason = (draft.adjustmentReasons[service.id] ?? '').trim();
    if (reason === '') return { error: bookingSentences.missingReason(service.name) };
    lines.push({ serviceId: service.id, priceOverrideCents: price, adjustmentReason: reason });
  }
  return { lines };
}

export function buildBookingInput(
  draft: BookingDraft,
  pet: Pet,
  clientId: Id,
  startsAt: Instant,
  lines: AppointmentServiceSelection[],
): BookAppointmentInput {
  const notes = draft.notes.trim();
  return {
    clientId,
    petId: pet.id,
    ...(draft.groomerId !== '' && { groomerId: draft.groomerId }),
    startsAt,
    durationMinutes: draft.durationMinutes,
    services: lines,
    source: draft.source,
    ...(notes !== '' && { notes }),
    allowOverlap: draft.allowOverlap,
  };
}

/** The repeat after a booked visit: its first occurrence N weeks on the local calendar after the visit. */
export function buildRecurrenceInput(appointment: Appointment, draft: BookingDraft): CreateRecurrenceInput {
  return {
    templateAppointmentId: appointment.id,
    firstStartsAt: addWeeks(parseISO(appointment.startsAt), draft.repeatWeeks).toISOString(),
    intervalWeeks: draft.repeatWeeks,
    occurrenceCount: Number(draft.futureAppointments),
    ...(appointment.groomerId != null && { groomerId: appointment.groomerId }),
    allowOverlap: draft.allowOverlap,
  };
}
