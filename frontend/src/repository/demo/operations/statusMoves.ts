// A visit's status moves, by the page's appointment status table. Every stamp
// a move sets is overwritten by the next move to that status.
import { appointmentStatusTable } from '../../../helpers/appointmentStatus';
import type { Appointment, AppointmentStatus, AppointmentTransitionInput, Id } from '../../records';
import { invalid, invalidTransition } from '../failures';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { requireOneOf } from '../validation';
import { refreshNextAppointment } from './booking';

const statuses = Object.keys(appointmentStatusTable) as AppointmentStatus[];

const stampOf: Partial<Record<AppointmentStatus, 'checkedInAt' | 'groomStartedAt' | 'readyAt' | 'completedAt'>> = {
  checked_in: 'checkedInAt',
  in_progress: 'groomStartedAt',
  ready_for_pickup: 'readyAt',
  completed: 'completedAt',
};

/**
 * The visit moved to `status`, not yet stored; the same status again answers
 * the visit unchanged. A cancellation needs a reason, which every other move
 * clears.
 */
export function movedAppointment(
  store: DemoStore,
  current: Appointment,
  status: unknown,
  reason?: string | null,
): Appointment {
  const next = requireOneOf(status, statuses, 'Appointment status');
  if (next === current.status) return current;
  const cancellationReason = typeof reason === 'string' ? reason.trim() : '';
  if (next === 'cancelled' && cancellationReason === '') throw invalid('A cancellation reason is required.');
  if (!appointmentStatusTable[current.status].next.includes(next)) {
    throw invalidTransition(`Appointment cannot move from ${current.status} to ${next}.`);
  }
  const now = store.now();
  const { cancellationReason: _previous, ...rest } = current;
  const stamp = stampOf[next];
  return {
    ...rest,
    status: next,
    ...(stamp === undefined ? {} : { [stamp]: now }),
    ...(next === 'cancelled' ? { cancellationReason } : {}),
    updatedAt: now,
  };
}

/** Stores a moved visit and brings its client's next visit up to date; false when nothing changed. */
export function storeMove(store: DemoStore, current: Appointment, moved: Appointment): boolean {
  if (moved === current) return false;
  store.appointments.set(moved.id, moved);
  refreshNextAppointment(store, moved.clientId);
  return true;
}

function transitionAppointment(store: DemoStore, appointmentId: Id, input: AppointmentTransitionInput): Appointment {
  const current = store.appointment(appointmentId);
  const moved = movedAppointment(store, current, input.status, input.reason);
  if (storeMove(store, current, moved)) {
    store.audit(
      `appointment.${moved.status}`,
      'appointment',
      moved.id,
      `Changed appointment status to ${moved.status}.`,
    );
  }
  return moved;
}

export function statusMoveOperations({ write }: DemoRunner): DemoOperations<'transitionAppointment'> {
  return {
    transitionAppointment: (appointmentId, input) =>
      write((store) => transitionAppointment(store, appointmentId, input)),
  };
}
