import { useHeldAction } from '../components/useHeldAction';
import { appointmentCard } from './appointmentCard';
import type { Appointment, AppointmentStatus } from '../repository/records';
import type { ScheduleWrites } from './useScheduleWrites';

/**
 * The inspector's writes behind one busy mark, so no second write starts
 * while one runs. `onChanged` receives the visit a status move or reschedule
 * answered; `onBookedElsewhere` the new visit of a duplicate or rebooking.
 */
export function useInspectorActions(
  appointment: Appointment,
  writes: ScheduleWrites,
  onChanged: (appointment: Appointment) => void,
  onBookedElsewhere: (appointment: Appointment) => void,
) {
  // A status move redraws the inspector's buttons for the new status: the visit's card takes the keyboard
  // then, where Enter changes nothing (the inspector's first control left would close it, its last ones book).
  const { busy, run: hold } = useHeldAction({ focusAfter: () => appointmentCard(appointment.id) });

  const run = async (write: () => Promise<Appointment | undefined>, then: (result: Appointment) => void) => {
    const result = await hold(write);
    if (result !== undefined) then(result);
  };

  return {
    busy,
    applyStatus: (status: AppointmentStatus, reason: string) =>
      run(() => writes.transition(appointment, status, reason), onChanged),
    reschedule: (change: Parameters<ScheduleWrites['reschedule']>[1]) =>
      run(() => writes.reschedule(appointment, change), onChanged),
    duplicate: () => run(() => writes.duplicate(appointment), onBookedElsewhere),
    bookFourWeeksOut: () => run(() => writes.bookFourWeeksOut(appointment), onBookedElsewhere),
  };
}
