import type { AppointmentStatus } from '../repository/records';

export type StatusTone = 'neutral' | 'info' | 'active' | 'ready' | 'success' | 'danger' | 'warning';

export interface AppointmentStatusInfo {
  label: string;
  shortLabel: string;
  tone: StatusTone;
  next: readonly AppointmentStatus[];
}

/**
 * The page's view of the visit statuses: labels, tones and the moves the page
 * offers. Every move offered is one the desktop's status machine accepts;
 * completed, cancelled and no-show visits are final. A cancellation needs a
 * reason wherever it is offered.
 */
export const appointmentStatusTable: Readonly<Record<AppointmentStatus, AppointmentStatusInfo>> = {
  scheduled: { label: 'Scheduled', shortLabel: 'Scheduled', tone: 'neutral', next: ['confirmed', 'arrived', 'cancelled', 'no_show'] },
  confirmed: { label: 'Confirmed', shortLabel: 'Confirmed', tone: 'info', next: ['arrived', 'checked_in', 'cancelled', 'no_show'] },
  arrived: { label: 'Arrived', shortLabel: 'Arrived', tone: 'active', next: ['checked_in', 'cancelled', 'no_show'] },
  checked_in: { label: 'Checked In', shortLabel: 'Checked in', tone: 'active', next: ['in_progress', 'cancelled'] },
  in_progress: { label: 'In Progress', shortLabel: 'Grooming', tone: 'active', next: ['ready_for_pickup', 'cancelled'] },
  ready_for_pickup: { label: 'Ready for Pickup', shortLabel: 'Ready', tone: 'ready', next: ['completed'] },
  completed: { label: 'Completed', shortLabel: 'Complete', tone: 'success', next: [] },
  cancelled: { label: 'Cancelled', shortLabel: 'Cancelled', tone: 'danger', next: [] },
  no_show: { label: 'No Show', shortLabel: 'No show', tone: 'warning', next: [] },
};

/** Fails with "Appointment cannot move from {label} to {label}." for a move the table does not allow. */
export function assertAppointmentTransition(from: AppointmentStatus, to: AppointmentStatus): void {
  if (!appointmentStatusTable[from].next.includes(to)) {
    throw new Error(
      `Appointment cannot move from ${appointmentStatusTable[from].label} to ${appointmentStatusTable[to].label}.`,
    );
  }
}
