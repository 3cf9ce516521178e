import type { Appointment, Client, Pet, Staff } from '../repository/records';
import type { FloorVisitFilters, ShopFloor } from '../visits/useShopFloor';

export interface PickupEntry {
  appointment: Appointment;
  client: Client;
  pet: Pet;
  groomer: Staff | undefined;
}

const readySince = (visit: Appointment) => visit.readyAt ?? visit.startsAt;

/** The visits checkout reads: every one ready for pickup, whatever its day. */
export const pickupFilters = (): FloorVisitFilters => [{ statuses: ['ready_for_pickup'] }];

/** Visits ready for pickup whose client and pet are known, earliest ready first. */
export function pickupQueue({ visits, clients, pets, staff }: ShopFloor): PickupEntry[] {
  const entries: PickupEntry[] = [];
  for (const appointment of visits) {
    if (appointment.status !== 'ready_for_pickup') continue;
    const client = clients.get(appointment.clientId);
    const pet = pets.get(appointment.petId);
    if (client === undefined || pet === undefined) continue;
    const groomer = appointment.groomerId == null ? undefined : staff.get(appointment.groomerId);
    entries.push({ appointment, client, pet, groomer });
  }
  // Instants are compared as text, as stored.
  return entries.sort((left, right) => {
    const a = readySince(left.appointment);
    const b = readySince(right.appointment);
    return a < b ? -1 : a > b ? 1 : 0;
  });
}
