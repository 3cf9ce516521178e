import type { Appointment, Client, DataSnapshot, Pet, Staff } from '../repository/records';

export interface PickupEntry {
  appointment: Appointment;
  client: Client;
  pet: Pet;
  groomer: Staff | undefined;
}

const readySince = (visit: Appointment) => visit.readyAt ?? visit.startsAt;

/** Visits ready for pickup whose client and pet are known, earliest ready first. */
export function pickupQueue(snapshot: Pick<DataSnapshot, 'appointments' | 'clients' | 'pets' | 'staff'>): PickupEntry[] {
  const ready = snapshot.appointments.filter((visit) => visit.status === 'ready_for_pickup');
  if (ready.length === 0) return [];
  const clients = new Map(snapshot.clients.map((client) => [client.id, client]));
  const pets = new Map(snapshot.pets.map((pet) => [pet.id, pet]));
  const staff = new Map(snapshot.staff.map((member) => [member.id, member]));
  const entries: PickupEntry[] = [];
  for (const appointment of ready) {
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
