// The pets in the groomers' care, built from the grooming screen's floor.
import { isSameDay } from 'date-fns';
import { dayBounds } from '../dashboard/dayBounds';
import type { Appointment, AppointmentStatus, Client, Pet, Staff } from '../repository/records';
import type { FloorVisitFilters, ShopFloor } from '../visits/useShopFloor';
import { byStart } from '../visits/visitFacts';

export interface GroomingItem {
  appointment: Appointment;
  client: Client;
  pet: Pet;
  groomer?: Staff | undefined;
}

export const boardColumns: ReadonlyArray<{ status: AppointmentStatus; label: string }> = [
  { status: 'checked_in', label: 'Waiting' },
  { status: 'in_progress', label: 'In progress' },
  { status: 'ready_for_pickup', label: 'Pickup' },
  { status: 'completed', label: 'Completed' },
];

const boardStatuses = new Set(boardColumns.map((column) => column.status));

/** The visits the board reads: every pet checked in and not yet collected, whatever the day, and today's completed visits. */
export function groomingFilters(now: Date): FloorVisitFilters {
  const { today, tomorrow } = dayBounds(now);
  return [
    { statuses: ['checked_in', 'in_progress', 'ready_for_pickup'] },
    { startsFrom: today.toISOString(), startsBefore: tomorrow.toISOString(), statuses: ['completed'] },
  ];
}

/** Every pet checked in and not yet collected, whatever the day, and today's completed visits. */
export function buildGroomingQueue(floor: ShopFloor, groomerId: string, today: Date): GroomingItem[] {
  const items: GroomingItem[] = [];
  for (const appointment of floor.visits) {
    if (!boardStatuses.has(appointment.status)) continue;
    if (groomerId !== '' && appointment.groomerId !== groomerId) continue;
    if (appointment.status === 'completed' && !isSameDay(new Date(appointment.startsAt), today)) continue;
    const client = floor.clients.get(appointment.clientId);
    const pet = floor.pets.get(appointment.petId);
    if (client === undefined || pet === undefined) continue;
    const groomer = appointment.groomerId ? floor.staff.get(appointment.groomerId) : undefined;
    items.push({ appointment, client, pet, groomer });
  }
  return items.sort(byStart);
}

/** A groom can be edited from check-in until it is completed. */
export const isEditable = (appointment: Appointment) =>
  (appointment.status === 'checked_in' || appointment.status === 'in_progress') && !appointment.groomCompletedAt;

/** "Not started", "12 min" or "1h 5m": whole minutes since the groom started, never below 0. */
export function elapsedGroomTime(groomStartedAt: string | null | undefined, now: Date): string {
  if (!groomStartedAt) return 'Not started';
  const minutes = Math.max(0, Math.floor((now.getTime() - Date.parse(groomStartedAt)) / 60_000));
  return minutes < 60 ? `${minutes} min` : `${Math.floor(minutes / 60)}h ${minutes % 60}m`;
}
