// Today's expected arrivals, built from the shop snapshot.
import { isSameDay } from 'date-fns';
import type { Appointment, Client, GroomingRecord, Pet, Staff } from '../repository/records';
import { byStart } from '../visits/visitFacts';
import type { SnapshotIndex } from '../visits/useShopSnapshot';

export interface Arrival {
  appointment: Appointment;
  client: Client;
  pet: Pet;
  groomer?: Staff | undefined;
  previousGroom?: GroomingRecord | undefined;
}

const expectedStatuses = new Set(['scheduled', 'confirmed', 'arrived']);

/** The pet's latest groom that is not this visit's. */
export function previousGroomOf(records: readonly GroomingRecord[], appointment: Appointment): GroomingRecord | undefined {
  let latest: GroomingRecord | undefined;
  for (const record of records) {
    if (record.petId !== appointment.petId || record.appointmentId === appointment.id) continue;
    if (latest === undefined || record.performedAt > latest.performedAt) latest = record;
  }
  return latest;
}

/**
 * The arrival of one appointment, whatever its status or day; undefined when its
 * people are gone. The previous groom is looked up only for the arrival shown.
 */
export function arrivalOf(index: SnapshotIndex, appointment: Appointment): Arrival | undefined {
  const client = index.clients.get(appointment.clientId);
  const pet = index.pets.get(appointment.petId);
  if (client === undefined || pet === undefined) return undefined;
  return {
    appointment,
    client,
    pet,
    groomer: appointment.groomerId ? index.staff.get(appointment.groomerId) : undefined,
  };
}

/** The visits of today's local date still to be checked in, earliest first. */
export function buildArrivalQueue(index: SnapshotIndex, today: Date): Arrival[] {
  const arrivals: Arrival[] = [];
  for (const appointment of index.snapshot.appointments) {
    if (!expectedStatuses.has(appointment.status) || !isSameDay(new Date(appointment.startsAt), today)) continue;
    const arrival = arrivalOf(index, appointment);
    if (arrival !== undefined) arrivals.push(arrival);
  }
  return arrivals.sort(byStart);
}
