// Every change the book makes, each ending in the one notice line: the
// success sentence and a refresh, or the failure's own sentence.
import { addDays, addWeeks, differenceInMinutes } from 'date-fns';
import { useMemo } from 'react';
import { appointmentStatusTable } from '../helpers/appointmentStatus';
import { useRepository } from '../repository/TolvaneProvider';
import type { Appointment, AppointmentStatus } from '../repository/records';
import type { InspectorMove } from './inspectorMove';
import { failureSentence } from '../helpers/failureSentence';
import { clockTimeOf } from '../helpers/localDateTime';

const bookedFor = (appointment: Appointment) => clockTimeOf(new Date(appointment.startsAt), "EEEE, MMM d 'at' h:mm a");

export interface ScheduleWrites {
  moveTo(appointmentId: string, groomerId: string, startsAt: Date): Promise<Appointment | undefined>;
  resize(appointment: Appointment, minutes: number): Promise<Appointment | undefined>;
  /** The inspector's time, groomer and length fields. */
  reschedule(appointment: Appointment, change: InspectorMove): Promise<Appointment | undefined>;
  transition(appointment: Appointment, status: AppointmentStatus, reason: string): Promise<Appointment | undefined>;
  duplicate(appointment: Appointment): Promise<Appointment | undefined>;
  bookFourWeeksOut(appointment: Appointment): Promise<Appointment | undefined>;
}

/** Said for a move that leaves the visit where it was. */
export const unchangedMoveSentence = 'The appointment already has this start, groomer and length.';

const sameInstant = (one: string, other: string) => new Date(one).getTime() === new Date(other).getTime();
/** Whether two states of a visit hold the same start, end and groomer. */
const sameSlot = (one: Appointment, other: Appointment) =>
  sameInstant(one.startsAt, other.startsAt) && sameInstant(one.endsAt, other.endsAt) && (one.groomerId ?? null) === (other.groomerId ?? null);

export function useScheduleWrites(showNotice: (sentence: string) => void): ScheduleWrites {
  const { repository, refresh } = useRepository();

  return useMemo(() => {
    /** Runs one write; answers its result, or nothing once the failure is shown. */
    async function write(
      run: () => Promise<Appointment>,
      success: (result: Appointment) => string,
      fallback: string,
      { refreshAfterFailure = false } = {},
    ): Promise<Appointment | undefined> {
      try {
        const result = await run();
        showNotice(success(result));
        refresh();
        return result;
      } catch (failure) {
        showNotice(failureSentence(failure, fallback));
        if (refreshAfterFailure) refresh();
        return undefined;
      }
    }

    return {
      moveTo: (appointmentId, groomerId, startsAt) =>
        write(
          () => repository.rescheduleAppointment(appointmentId, { groomerId, startsAt: startsAt.toISOString() }),
          () => 'Appointment rescheduled.',
          'Tolvane could not reschedule this appointment.',
        ),
      // A failed resize refreshes too, so the card falls back to its stored length.
      resize: (appointment, minutes) =>
        write(
          () =>
            repository.rescheduleAppointment(appointment.id, {
              startsAt: appointment.startsAt,
              groomerId: appointment.groomerId ?? null,
              durationMinutes: minutes,
            }),
          () => `Duration updated to ${minutes} minutes.`,
          'Tolvane could not resize this appointment.',
          { refreshAfterFailure: true },
        ),
      reschedule: (appointment, change) => {
        const lengthOnly = change.startsAt === undefined && change.groomerId === (appointment.groomerId ?? null);
        return write(
          () => repository.rescheduleAppointment(appointment.id, change),
          // The repository writes nothing for a move to the slot the visit already holds.
          (moved) =>
            sameSlot(moved, appointment)
              ? unchangedMoveSentence
              : lengthOnly
                ? `Duration updated to ${change.durationMinutes} minutes.`
                : 'Appointment rescheduled.',
          'Tolvane could not reschedule this appointment.',
        );
      },
      transition: (appointment, status, reason) =>
        write(
          () =>
            repository.transitionAppointment(appointment.id, reason.trim() === '' ? { status } : { status, reason: reason.trim() }),
          () => `Appointment marked ${appointmentStatusTable[status].label.toLowerCase()}.`,
          'Tolvane could not update the appointment status.',
        ),
      duplicate: (appointment) => {
        const start = new Date(appointment.startsAt);
        return write(
          () =>
            repository.bookAppointment({
              clientId: appointment.clientId,
              petId: appointment.petId,
              groomerId: appointment.groomerId ?? null,
              startsAt: addDays(start, 1).toISOString(),
              durationMinutes: differenceInMinutes(new Date(appointment.endsAt), start),
              source: 'scheduled',
              services: appointment.services.map((line) => ({
                serviceId: line.serviceId ?? '',
                quantity: line.quantity,
                durationMinutes: line.durationMinutes,
                priceOverrideCents: line.adjustedPriceCents,
                ...(line.adjustmentReason ? { adjustmentReason: line.adjustmentReason } : {}),
              })),
              notes: appointment.notes ?? null,
            }),
          (copy) => `Duplicated for ${bookedFor(copy)}.`,
          'Tolvane could not duplicate this appointment.',
        );
      },
      bookFourWeeksOut: (appointment) =>
        write(
          () =>
            repository.rebookAppointment({
              appointmentId: appointment.id,
              startsAt: addWeeks(new Date(appointment.startsAt), 4).toISOString(),
            }),
          (next) => `Next visit booked for ${bookedFor(next)}.`,
          'Tolvane could not rebook this visit.',
        ),
    };
  }, [repository, refresh, showNotice]);
}
