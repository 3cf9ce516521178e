import { sumCents } from '../helpers/money';
import type { Appointment, AppointmentStatus, Transaction } from '../repository/records';
import { awaitingArrival } from './dayVisit';

export interface DayTotals {
  appointmentsToday: number;
  /** Every visit still to come in, not only the rows the upcoming list has room for. */
  upcomingArrivals: number;
  checkedIn: number;
  inProgress: number;
  readyForPickup: number;
  completed: number;
  cancelled: number;
  noShows: number;
  estimatedRevenueCents: number;
  completedRevenueCents: number;
}

const notBilled: readonly AppointmentStatus[] = ['cancelled', 'no_show'];

/** Every line's adjusted price times its quantity, over the visits that still count towards the day's takings. */
export function estimatedRevenueCents(visits: readonly Appointment[]): number {
  return sumCents(
    visits
      .filter((visit) => !notBilled.includes(visit.status))
      .flatMap((visit) => visit.services.map((line) => line.adjustedPriceCents * line.quantity)),
  );
}

/** The day's counts by status and its takings, over every visit and sale of the day. */
export function dayTotals(visits: readonly Appointment[], completedSales: readonly Transaction[]): DayTotals {
  const count = (status: AppointmentStatus) => visits.filter((visit) => visit.status === status).length;
  return {
    appointmentsToday: visits.length,
    upcomingArrivals: visits.filter((visit) => awaitingArrival.includes(visit.status)).length,
    checkedIn: count('checked_in'),
    inProgress: count('in_progress'),
    readyForPickup: count('ready_for_pickup'),
    completed: count('completed'),
    cancelled: count('cancelled'),
    noShows: count('no_show'),
    estimatedRevenueCents: estimatedRevenueCents(visits),
    completedRevenueCents: sumCents(completedSales.map((sale) => sale.totalCents)),
  };
}

/** Completed takings as a whole percentage of the booked value, 0 to 100; 0 when nothing is booked. */
export function revenueShare(completedCents: number, estimatedCents: number): number {
  if (estimatedCents <= 0) return 0;
  return Math.min(100, Math.max(0, Math.round((completedCents / estimatedCents) * 100)));
}

/** Completed visits as a whole percentage of the day's book; 0 on an empty day. */
export function completionShare(completed: number, appointmentsToday: number): number {
  return appointmentsToday === 0 ? 0 : Math.round((completed / appointmentsToday) * 100);
}
