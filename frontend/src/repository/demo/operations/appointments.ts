// The appointment book: reading it, booking, moving and repricing visits.
import type {
  Appointment,
  AppointmentListOptions,
  AppointmentService,
  BookAppointmentInput,
  Id,
  RebookAppointmentInput,
  RescheduleAppointmentInput,
} from '../../records';
import { invalid, notFound } from '../failures';
import { compareInstants, minutesBetween, plusMinutes } from '../instants';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { checkText } from '../recordText';
import type { DemoStore } from '../store';
import { checkVisitPrice, requireInstant, requireText, requireWholeNumber } from '../validation';
import { visitSearch } from '../visitSearch';
import {
  bookableGroomer,
  bookAppointment,
  conflictsOf,
  refreshNextAppointment,
  refuseConflicts,
  repeatSelections,
  visitPrice,
} from './booking';

function listAppointments(store: DemoStore, options: AppointmentListOptions | null | undefined) {
  const from = options?.startsFrom == null ? undefined : requireInstant(options.startsFrom, 'Start range');
  const to = options?.startsBefore == null ? undefined : requireInstant(options.startsBefore, 'End range');
  if (from !== undefined && to !== undefined && Date.parse(from) >= Date.parse(to)) {
    throw invalid('Appointment range must end after it begins.');
  }
  const found = visitSearch(options?.search ?? '');
  const matches = [...store.appointments.values()].filter((visit) => {
    const start = Date.parse(visit.startsAt);
    return (
      (from === undefined || start >= Date.parse(from)) &&
      (to === undefined || start < Date.parse(to)) &&
      (options?.clientId == null || visit.clientId === options.clientId) &&
      (options?.petId == null || visit.petId === options.petId) &&
      (options?.groomerId == null || visit.groomerId === options.groomerId) &&
      (options?.statuses == null || options.statuses.includes(visit.status)) &&
      (found === undefined || found(store.clients.get(visit.clientId), store.pets.get(visit.petId)))
    );
  });
  matches.sort((left, right) => compareInstants(left.startsAt, right.startsAt) || compareInstants(left.id, right.id));
  return pageOf(matches, options);
}

function findAppointmentConflicts(
  store: DemoStore,
  groomerId: Id | null | undefined,
  startsAt: string,
  endsAt: string,
  leaveOut?: Id | null,
) {
  const groomer = bookableGroomer(store, groomerId);
  const start = requireInstant(startsAt, 'Appointment start');
  const end = requireInstant(endsAt, 'Appointment end');
  if (Date.parse(start) >= Date.parse(end)) throw invalid('Appointment must end after it starts.');
  return conflictsOf(store, groomer?.id, start, end, leaveOut ?? undefined);
}

function rescheduleAppointment(store: DemoStore, appointmentId: Id, input: RescheduleAppointmentInput): Appointment {
  const current = store.appointment(appointmentId);
  if (current.status !== 'scheduled' && current.status !== 'confirmed') {
    throw invalid('Only scheduled or confirmed appointments can be rescheduled.');
  }
  const groomer = bookableGroomer(store, input.groomerId ?? current.groomerId);
  // No start given keeps the stored one.
  const startsAt = input.startsAt == null ? current.startsAt : requireInstant(input.startsAt, 'Appointment start');
  const duration = requireWholeNumber(
    input.durationMinutes ?? minutesBetween(current.startsAt, current.endsAt),
    'Appointment duration',
    1,
    1440,
  );
  const endsAt = plusMinutes(startsAt, duration);
  // The slot the visit already holds, with its groomer: nothing is stored, nor audited.
  const sameInstant = (one: string, other: string) => new Date(one).getTime() === new Date(other).getTime();
  if (sameInstant(startsAt, current.startsAt) && sameInstant(endsAt, current.endsAt) && groomer?.id === current.groomerId) return current;
  if (groomer !== undefined && input.allowOverlap !== true)
    refuseConflicts(store, groomer.id, startsAt, endsAt, current.id);
  const { groomerId: _previous, ...rest } = current;
  const appointment: Appointment = {
    ...rest,
    ...(groomer ? { groomerId: groomer.id } : {}),
    startsAt,
    endsAt,
    updatedAt: store.now(),
  };
  store.appointments.set(appointment.id, appointment);
  refreshNextAppointment(store, appointment.clientId);
  store.audit(
    'appointment.rescheduled',
    'appointment',
    appointment.id,
    `Rescheduled appointment from ${current.startsAt} to ${startsAt}.`,
  );
  return appointment;
}

const repriceable = ['scheduled', 'confirmed', 'arrived', 'checked_in', 'in_progress'];

function overrideAppointmentServicePrice(
  store: DemoStore,
  appointmentId: Id,
  lineId: Id,
  priceCents: number,
  reason: string,
): AppointmentService {
  const current = store.appointment(appointmentId);
  if (!repriceable.includes(current.status)) {
    throw invalid('Prices cannot be changed after an appointment is ready, cancelled, or completed.');
  }
  const line = current.services.find((each) => each.id === lineId);
  if (line === undefined) throw notFound('Appointment service was not found.');
  // The reason is an argument of its own, not a record's field: the text rule is applied here.
  checkText(reason, 'Adjustment reason', false);
  checkVisitPrice(priceCents * line.quantity);
  const repriced: AppointmentService = {
    ...line,
    adjustedPriceCents: requireWholeNumber(priceCents, 'Adjusted price'),
    adjustmentReason: requireText(reason, 'Price adjustment reason'),
  };
  const services = current.services.map((each) => (each.id === lineId ? repriced : each));
  checkVisitPrice(visitPrice(services));
  store.appointments.set(current.id, { ...current, services, updatedAt: store.now() });
  store.audit(
    'appointment.price_overridden',
    'appointment',
    current.id,
    `Adjusted ${line.serviceName} price: ${repriced.adjustmentReason}.`,
  );
  return repriced;
}

function rebookAppointment(store: DemoStore, input: RebookAppointmentInput): Appointment {
  const source = store.appointment(input.appointmentId);
  const services = repeatSelections(store, source, {
    unlinked: (name) => `${name} is not linked to a reusable service and must be selected manually.`,
    inactive: (name) => `${name} is inactive and must be replaced before rebooking.`,
    reasonPrefix: 'Rebooked at previous price: ',
    fallbackReason: 'prior visit price',
  });
  return bookAppointment(store, {
    clientId: source.clientId,
    petId: source.petId,
    groomerId: input.groomerId ?? source.groomerId,
    startsAt: input.startsAt,
    durationMinutes: minutesBetween(source.startsAt, source.endsAt),
    source: 'scheduled',
    services,
    notes: source.notes,
    allowOverlap: input.allowOverlap,
  });
}

export function appointmentOperations({
  read,
  write,
}: DemoRunner): DemoOperations<
  | 'getAppointment'
  | 'listAppointments'
  | 'findAppointmentConflicts'
  | 'bookAppointment'
  | 'rescheduleAppointment'
  | 'overrideAppointmentServicePrice'
  | 'rebookAppointment'
> {
  return {
    getAppointment: (appointmentId) => read((store) => store.appointments.get(appointmentId) ?? null),
    listAppointments: (options) => read((store) => listAppointments(store, options)),
    findAppointmentConflicts: (groomerId, startsAt, endsAt, leaveOut) =>
      read((store) => findAppointmentConflicts(store, groomerId, startsAt, endsAt, leaveOut)),
    bookAppointment: (input: BookAppointmentInput) => write((store) => bookAppointment(store, input)),
    rescheduleAppointment: (appointmentId, input) =>
      write((store) => rescheduleAppointment(store, appointmentId, input)),
    overrideAppointmentServicePrice: (appointmentId, lineId, priceCents, reason) =>
      write((store) => overrideAppointmentServicePrice(store, appointmentId, lineId, priceCents, reason)),
    rebookAppointment: (input) => write((store) => rebookAppointment(store, input)),
  };
}
