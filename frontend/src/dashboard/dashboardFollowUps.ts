import type { Appointment } from '../repository/records';
import type { DashboardFollowUp } from './dashboardSummary';
import { byCount } from './dayVisit';

/** What to finish before closing: tomorrow's unconfirmed visits and today's completed ones to rebook. */
export function dashboardFollowUps(todayVisits: readonly Appointment[], tomorrowVisits: readonly Appointment[]): DashboardFollowUp[] {
  const unconfirmed = tomorrowVisits.filter((visit) => visit.status === 'scheduled').length;
  const completed = todayVisits.filter((visit) => visit.status === 'completed').length;

  const followUps: DashboardFollowUp[] = [];
  if (unconfirmed > 0) {
    followUps.push({
      id: 'tomorrow-confirmations',
      label: 'Confirm tomorrow’s arrivals',
      detail: `${unconfirmed} ${byCount(unconfirmed, 'appointment is', 'appointments are')} still unconfirmed`,
      due: 'Before close',
      path: '/messages?filter=confirmations',
    });
  }
  if (completed > 0) {
    followUps.push({
      id: 'today-rebooking',
      label: 'Review rebooking',
      detail: `${completed} completed ${byCount(completed, 'visit', 'visits')} today`,
      due: 'Today',
      path: '/checkout',
    });
  }
  return followUps;
}
