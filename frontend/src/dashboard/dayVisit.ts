import type { Appointment, AppointmentStatus, Client, Pet, Staff } from '../repository/records';

/** A visit in one of these is still to come in, or has arrived and waits at the desk. */
export const awaitingArrival: readonly AppointmentStatus[] = ['scheduled', 'confirmed', 'arrived'];

/** One of today's visits with the records the dashboard shows beside it (absent when unknown). */
export interface DayVisit {
  appointment: Appointment;
  client?: Client | undefined;
  pet?: Pet | undefined;
  groomer?: Staff | undefined;
}

/** Only one of two words depends on the count: "1 pet has", "2 pets have". */
export function byCount(count: number, one: string, many: string): string {
  return count === 1 ? one : many;
}

/** The label of the pet's first active warning (warnings come active first, most severe first). */
export function firstActiveWarning(pet: Pet | undefined): string | undefined {
  return pet?.warnings.find((warning) => warning.active)?.label;
}

export function hasActiveWarning(pet: Pet | undefined): boolean {
  return firstActiveWarning(pet) !== undefined;
}
