// Today's expected arrivals, built from the check-in screen's floor.
import { isSameDay } from 'date-fns';
import { dayBounds } from '../dashboard/dayBounds';
import type { Appointment, Client, GroomingRecord, Pet, Staff } from '../repository/records';
import { byStart } from '../visits/visitFacts';
import type { FloorVisitFilters, ShopFloor } from '../visits/useShopFloor';

export interface Arrival {
  appointment: Appointment;
  client: Client;
  pet: Pet;
  groomer?: Staff | undefined;
  previousGroom?: GroomingRecord | undefined;
}

const expectedStatuses = ['scheduled', 'confirmed', 'arrived'] as const;
const isExpected = (appointment: Appointment) => (expectedStatuses as readonly string[]).includes(appointment.status);

/** The visits check-in reads: those of today's local date still to be checked in. */
export function arrivalFilters(now: Date): FloorVisitFilters {
  const { today, tomorrow } = dayBounds(now);
  return [{ startsFrom: today.toISOString(), startsBefore: tomorrow.toISOString(), statuses: [...expectedStatuses] }];
}

/** The pet's latest groom that is not this visit's, from its grooms newest first. */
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
export function arrivalOf(floor: ShopFloor, appointment: Appointment): Arrival | undefined {
  const client = floor.clients.get(appointment.clientId);
  const pet = floor.pets.get(appointment.petId);
  if (client === undefined || pet === undefined) return undefined;
  return {
    appointment,
    client,
    pet,
    groomer: appointment.groomerId ? floor.staff.get(appointment.groomerId) : undefined,
  };
}

/** The visits of today's local date still to be checked in, earliest first. */
export function buildArrivalQueue(floor: ShopFloor, today: Date): Arrival[] {
  const arrivals: Arrival[] = [];
  for (const appointment of floor.visits) {
    if (!isExpected(appointment) || !isSameDay(new Date(appointment.startsAt), today)) continue;
    const arrival = arrivalOf(floor, appointment);
    if (arrival !== undefined) arrivals.push(arrival);
  }
  return arrivals.sort(byStart);
}
