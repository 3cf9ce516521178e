import { format } from 'date-fns';
import type { AppointmentStatus } from '../repository/records';
import type { ShopFloorCard, UpcomingRow } from './dashboardSummary';
import { awaitingArrival, firstActiveWarning, type DayVisit } from './dayVisit';
import { clientFullName } from '../helpers/clientName';

const onTheFloorStatuses: readonly AppointmentStatus[] = ['checked_in', 'in_progress', 'ready_for_pickup'];
const mostUpcomingRows = 6;

// Stored instants carry their offset, which Date reads as it is: no ISO parser in the first screen's script.
const clockTime = (instant: string) => format(new Date(instant), 'h:mm a');

function petAndGroomer({ pet, groomer }: DayVisit) {
  return {
    pet: pet?.name ?? 'Unknown pet',
    breed: pet?.breed || 'Breed not recorded',
    groomer: groomer?.displayName ?? 'Unassigned',
    warning: firstActiveWarning(pet),
  };
}

/**
 * The first six visits still to come in (scheduled, confirmed or arrived), in
 * start order. Earlier ones that never arrived stay at the top: the desk still
 * has to deal with them.
 */
export function upcomingRows(sortedVisits: readonly DayVisit[]): UpcomingRow[] {
  return sortedVisits
    .filter(({ appointment }) => awaitingArrival.includes(appointment.status))
    .slice(0, mostUpcomingRows)
    .map((visit) => {
      const { appointment, client } = visit;
      const services = appointment.services.map((line) => line.serviceName);
      return {
        id: appointment.id,
        time: clockTime(appointment.startsAt),
        ...petAndGroomer(visit),
        client: client === undefined ? 'Unknown client' : clientFullName(client),
        service: services.length === 0 ? 'No service' : services.join(', '),
        status: appointment.status,
      };
    });
}

/** Every pet in the shop, with the time of its latest step (ready, grooming started, checked in, or the booked start). */
export function shopFloorCards(sortedVisits: readonly DayVisit[]): ShopFloorCard[] {
  return sortedVisits
    .filter(({ appointment }) => onTheFloorStatuses.includes(appointment.status))
    .map((visit) => {
      const { appointment } = visit;
      const since = appointment.readyAt ?? appointment.groomStartedAt ?? appointment.checkedInAt ?? appointment.startsAt;
      return {
        petId: appointment.petId,
        appointmentId: appointment.id,
        ...petAndGroomer(visit),
        status: appointment.status,
        since: clockTime(since),
      };
    });
}
