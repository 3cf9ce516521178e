// What every way of booking a visit shares: the parties and the groomer must
// be bookable, the lines come from the chosen services, and the groomer's
// open visits and blocked time must leave room unless an overlap is allowed.
import type {
  Appointment,
  AppointmentService,
  AppointmentSource,
  AppointmentStatus,
  Client,
  Id,
  Pet,
  Staff,
} from '../../records';
import { conflict, invalid, notFound } from '../failures';
import { withoutAbsent } from '../objects';
import { compareInstants, plusMinutes } from '../instants';
import type { DemoStore } from '../store';
import {
  checkVisitPrice,
  optionalText,
  requireInstant,
  requireOneOf,
  requireWholeNumber,
  sumChecked,
} from '../validation';
import { overlappingBlocks } from './scheduleBlocks';

const sources: readonly AppointmentSource[] = ['scheduled', 'walk_in', 'waitlist', 'recurring'];
/** Visits that hold no slot and are no client's next visit. */
const closed: readonly AppointmentStatus[] = ['cancelled', 'no_show', 'completed'];

export interface ServiceSelection {
  serviceId: Id;
  quantity?: number | null;
  durationMinutes?: number | null;
  priceOverrideCents?: number | null;
  adjustmentReason?: string | null;
}

export interface BookingRequest {
  clientId: Id;
  petId: Id;
  groomerId?: Id | null | undefined;
  startsAt: unknown;
  /** The label of the start in its failure sentence; "Appointment start" unless the caller has its own. */
  startLabel?: string;
  durationMinutes?: number | null | undefined;
  source?: unknown;
  services: readonly ServiceSelection[];
  notes?: unknown;
  recurrenceSeriesId?: Id | null | undefined;
  allowOverlap?: boolean | null | undefined;
}

/** The client and pet of a visit: the pet the client's own, both active. */
export function bookableParties(store: DemoStore, clientId: Id, petId: Id): { client: Client; pet: Pet } {
  const client = store.client(clientId);
  const pet = store.pet(petId);
  if (pet.clientId !== client.id) throw invalid('The selected pet does not belong to the selected client.');
  if (client.accountStatus !== 'active')
    throw invalid('Appointments cannot be booked for an archived or do-not-book client.');
  if (pet.status !== 'active') throw invalid('Appointments cannot be booked for an archived pet.');
  return { client, pet };
}

/** A groomer, when one is given, must be active and take appointments. */
export function bookableGroomer(store: DemoStore, groomerId: Id | null | undefined): Staff | undefined {
  if (groomerId == null) return undefined;
  const groomer = store.staff.get(groomerId);
  if (groomer === undefined) throw notFound('Groomer was not found.');
  if (!groomer.active || !groomer.canTakeAppointments) {
    throw invalid('The selected staff member is not available for grooming appointments.');
  }
  return groomer;
}

/** The groomer's open visits (or, without a groomer, the unassigned ones) that overlap the time. */
export function conflictsOf(
  store: DemoStore,
  groomerId: Id | undefined,
  startsAt: string,
  endsAt: string,
  leaveOut?: Id,
): Appointment[] {
  const start = Date.parse(startsAt);
  const end = Date.parse(endsAt);
  return [...store.appointments.values()]
    .filter(
      (other) =>
        other.id !== leaveOut &&
        (other.groomerId ?? undefined) === groomerId &&
        !closed.includes(other.status) &&
        start < Date.parse(other.endsAt) &&
        end > Date.parse(other.startsAt),
    )
    .sort((left, right) => compareInstants(left.startsAt, right.startsAt));
}

/** Refuses a slot that one of the groomer's open visits, or a block of the groomer or the shop, overlaps. */
export function refuseConflicts(
  store: DemoStore,
  groomerId: Id,
  startsAt: string,
  endsAt: string,
  leaveOut?: Id,
): void {
  const conflicts = conflictsOf(store, groomerId, startsAt, endsAt, leaveOut);
  if (conflicts.length > 0) {
    throw conflict('The groomer already has an appointment during this time.');
  }
  const blocks = overlappingBlocks(
    store,
    startsAt,
    endsAt,
    (block) => block.staffId == null || block.staffId === groomerId,
  );
  if (blocks.length > 0) {
    throw conflict(
      'That groomer already has an appointment or blocked time in this slot. Choose another time or explicitly allow overlap.',
    );
  }
}

/** What a visit's lines add up to: each unit price times its quantity. */
export function visitPrice(lines: ReadonlyArray<Pick<AppointmentService, 'adjustedPriceCents' | 'quantity'>>): number {
  return lines.reduce((total, line) => total + line.adjustedPriceCents * line.quantity, 0);
}

function serviceLines(
  store: DemoStore,
  appointmentId: Id,
  selections: readonly ServiceSelection[],
): AppointmentService[] {
  if (selections.length === 0) throw invalid('At least one service is required.');
  const lines = selections.map((selection) => {
    const service = store.service(selection.serviceId);
    if (!service.active) throw invalid(`${service.name} is inactive and cannot be booked.`);
    const quantity = requireWholeNumber(selection.quantity ?? 1, 'Service quantity', 1, 100);
    const durationMinutes = requireWholeNumber(
      selection.durationMinutes ?? service.defaultDurationMinutes,
      'Service duration',
      1,
      1440,
    );
    const price = selection.priceOverrideCents ?? service.defaultPriceCents;
    checkVisitPrice(price * quantity);
    const adjustedPriceCents = requireWholeNumber(price, 'Adjusted price');
    const adjustmentReason = optionalText(selection.adjustmentReason);
    if (adjustedPriceCents !== service.defaultPriceCents && adjustmentReason === undefined) {
      throw invalid('A reason is required when a service price is overridden.');
    }
    return withoutAbsent({
      id: store.checkedId('appointment-service'),
      appointmentId,
      serviceId: service.id,
      serviceName: service.name,
      quantity,
      durationMinutes,
      originalPriceCents: service.defaultPriceCents,
      adjustedPriceCents,
      adjustmentReason,
      taxable: service.taxable,
    });
  });
  checkVisitPrice(visitPrice(lines));
  return lines;
}

/** A checked new visit, not yet stored. */
export function newAppointment(store: DemoStore, request: BookingRequest): Appointment {
  bookableParties(store, request.clientId, request.petId);
  const groomer = bookableGroomer(store, request.groomerId);
  const startsAt = requireInstant(request.startsAt, request.startLabel ?? 'Appointment start');
  const id = store.checkedId('appointment');
  const services = serviceLines(store, id, request.services);
  const duration = requireWholeNumber(
    request.durationMinutes ??
      sumChecked(
        services.map((line) => line.durationMinutes * line.quantity),
        'Appointment duration',
      ),
    'Appointment duration',
    1,
    1440,
  );
  const endsAt = plusMinutes(startsAt, duration);
  if (groomer !== undefined && request.allowOverlap !== true) refuseConflicts(store, groomer.id, startsAt, endsAt);
  const source = requireOneOf(request.source ?? 'scheduled', sources, 'Appointment source');
  const now = store.now();
  return withoutAbsent({
    id,
    clientId: request.clientId,
    petId: request.petId,
    groomerId: groomer?.id,
    startsAt,
    endsAt,
    status: 'scheduled' as const,
    source,
    services,
    recurrenceSeriesId: request.recurrenceSeriesId,
    notes: optionalText(request.notes),
    createdAt: now,
    updatedAt: now,
  });
}

/** The client's next visit: its earliest one from now on that is still open. */
export function refreshNextAppointment(store: DemoStore, clientId: Id): void {
  const client = store.clients.get(clientId);
  if (client === undefined) return;
  const now = store.now();
  const next = [...store.appointments.values()]
    .filter(
      (visit) =>
        visit.clientId === clientId && !closed.includes(visit.status) && compareInstants(visit.startsAt, now) >= 0,
    )
    .map((visit) => visit.startsAt)
    .sort(compareInstants)[0];
  const { nextAppointmentAt: _previous, ...rest } = client;
  store.clients.set(clientId, next === undefined ? rest : { ...rest, nextAppointmentAt: next });
}

/** Stores a new visit with its audit entry. */
export function storeBooking(store: DemoStore, appointment: Appointment): Appointment {
  store.appointments.set(appointment.id, appointment);
  refreshNextAppointment(store, appointment.clientId);
  store.audit('appointment.booked', 'appointment', appointment.id, 'Booked appointment.');
  return appointment;
}

export function bookAppointment(store: DemoStore, request: BookingRequest): Appointment {
  return storeBooking(store, newAppointment(store, request));
}

/** How a repeat booking words its refusals and its reason for an old price. */
export interface RepeatWording {
  unlinked: (serviceName: string) => string;
  inactive: (serviceName: string) => string;
  /** Put before the line's own reason, or before `fallbackReason` when it has none. */
  reasonPrefix: string;
  fallbackReason: string;
}

/** A visit's lines as selections of their services, at the prices booked then. */
export function repeatSelections(store: DemoStore, source: Appointment, wording: RepeatWording): ServiceSelection[] {
  return source.services.map((line) => {
    if (line.serviceId == null) throw invalid(wording.unlinked(line.serviceName));
    const service = store.services.get(line.serviceId);
    if (service === undefined || !service.active) throw invalid(wording.inactive(service?.name ?? line.serviceName));
    const repriced = line.adjustedPriceCents !== service.defaultPriceCents;
    return withoutAbsent({
      serviceId: service.id,
      quantity: line.quantity,
      durationMinutes: line.durationMinutes,
      priceOverrideCents: line.adjustedPriceCents,
      adjustmentReason: repriced
        ? `${wording.reasonPrefix}${line.adjustmentReason ?? wording.fallbackReason}`
        : undefined,
    });
  });
}
