// Small records for the dashboard's tests: only what a case changes is given.
import type { Appointment, AppointmentStatus, Pet, PetWarning } from '../repository/records';
import type { DayVisit } from './dayVisit';

let counter = 0;

export function appointment(
  status: AppointmentStatus,
  { lines = [[4000, 1]], ...fields }: Partial<Appointment> & { lines?: Array<[priceCents: number, quantity: number]> } = {},
): Appointment {
  counter += 1;
  const id = fields.id ?? `visit-${counter}`;
  return {
    id,
    clientId: 'client-1',
    petId: 'pet-1',
    startsAt: '2025-03-12T15:00:00.000Z',
    endsAt: '2025-03-12T16:00:00.000Z',
    status,
    source: 'scheduled',
    services: lines.map(([adjustedPriceCents, quantity], index) => ({
      id: `${id}-line-${index}`,
      appointmentId: id,
      serviceName: index === 0 ? 'Full Groom' : 'Nail Trim',
      quantity,
      durationMinutes: 60,
      originalPriceCents: adjustedPriceCents,
      adjustedPriceCents,
      taxable: true,
    })),
    createdAt: '2025-03-01T15:00:00.000Z',
    updatedAt: '2025-03-01T15:00:00.000Z',
    ...fields,
  };
}

export function warning(label: string, active = true): PetWarning {
  return {
    id: `warning-${label}`,
    petId: 'pet-1',
    type: 'other',
    label,
    severity: 'important',
    active,
    createdAt: '2025-01-01T00:00:00.000Z',
  };
}

export function pet(id: string, fields: Partial<Pet> = {}): Pet {
  return {
    id,
    clientId: 'client-1',
    name: 'Biscuit',
    species: 'dog',
    breed: 'Poodle',
    mixedBreed: false,
    sex: 'male',
    status: 'active',
    createdAt: '2025-01-01T00:00:00.000Z',
    updatedAt: '2025-01-01T00:00:00.000Z',
    warnings: [],
    photos: [],
    ...fields,
  };
}

/** A visit of `thePet` with the given status. */
export function visitOf(thePet: Pet | undefined, status: AppointmentStatus = 'scheduled', fields: Partial<Appointment> = {}): DayVisit {
  return { appointment: appointment(status, { petId: thePet?.id ?? 'pet-gone', ...fields }), pet: thePet };
}
