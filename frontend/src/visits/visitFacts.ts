import type { Appointment, Pet, PetWarning } from '../repository/records';

export const activeWarnings = (pet: Pet): PetWarning[] => pet.warnings.filter((warning) => warning.active);

export const serviceNames = (appointment: Appointment): string =>
  appointment.services.map((line) => line.serviceName).join(', ');

/** Start instants as the repository writes them sort in time order as text. */
export const byStart = (a: { appointment: Appointment }, b: { appointment: Appointment }) =>
  a.appointment.startsAt < b.appointment.startsAt ? -1 : a.appointment.startsAt > b.appointment.startsAt ? 1 : 0;

export const petInitial = (pet: Pet): string => pet.name.trim().charAt(0).toUpperCase();

/** The file name at the end of a path from the desktop chooser. */
export function fileNameOfPath(path: string): string {
  const name = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  return name === '' ? 'photo' : name;
}
