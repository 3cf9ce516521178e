import { loadAllPages, largestPageSize } from '../repository/loadAllPages';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { ShopSettings } from '../repository/records';
import { openingToday } from './businessHours';
import { dashboardAlerts } from './dashboardAlerts';
import { dashboardFollowUps } from './dashboardFollowUps';
import type { DashboardSummary } from './dashboardSummary';
import { dayBounds, dayLabel } from './dayBounds';
import { dayTotals } from './dayTotals';
import type { DayVisit } from './dayVisit';
import { greetingName, timeOfDayGreeting } from './greetingName';
import { lookUpEach } from '../repository/lookUpEach';
import { shopFloorCards, upcomingRows } from './visitRows';

export type DashboardRepository = Pick<
  TolvaneRepository,
  'listAppointments' | 'listTransactions' | 'listStaff' | 'getClient' | 'getPet'
>;

/**
 * Today at the shop with `settings` as of `now` (local time): today's and
 * tomorrow's visits, today's completed sales and the staff in parallel, then
 * each client and pet of today's visits once. Every page of each range is
 * loaded, so the counts and takings cover the whole day however busy it is.
 */
export async function loadDashboardSummary(
  repository: DashboardRepository,
  settings: ShopSettings,
  now: Date = new Date(),
): Promise<DashboardSummary> {
  const { today, tomorrow, dayAfterTomorrow } = dayBounds(now);
  const visitsBetween = (from: Date, before: Date) =>
    loadAllPages((page) =>
      repository.listAppointments({
        startsFrom: from.toISOString(),
        startsBefore: before.toISOString(),
        page,
        pageSize: largestPageSize,
      }),
    );
  const [todayVisits, tomorrowVisits, completedSales, staff] = await Promise.all([
    visitsBetween(today, tomorrow),
    visitsBetween(tomorrow, dayAfterTomorrow),
    loadAllPages((page) =>
      repository.listTransactions({
        completedFrom: today.toISOString(),
        completedBefore: tomorrow.toISOString(),
        statuses: ['completed'],
        page,
        pageSize: largestPageSize,
      }),
    ),
    repository.listStaff(),
  ]);

  const [clients, pets] = await Promise.all([
    lookUpEach(todayVisits.map((visit) => visit.clientId), repository.getClient),
    lookUpEach(todayVisits.map((visit) => visit.petId), repository.getPet),
  ]);
  const staffById = new Map(staff.map((member) => [member.id, member]));
  const visits: DayVisit[] = todayVisits
    .map((appointment) => ({
      appointment,
      client: clients.get(appointment.clientId),
      pet: pets.get(appointment.petId),
      groomer: appointment.groomerId == null ? undefined : staffById.get(appointment.groomerId),
    }))
    .sort((left, right) => compareText(left.appointment.startsAt, right.appointment.startsAt));

  return {
    dayLabel: dayLabel(today),
    shopName: settings.shopName,
    greeting: timeOfDayGreeting(now),
    greetingName: greetingName(staff),
    ...openingToday(settings.businessHours, now),
    ...dayTotals(todayVisits, completedSales),
    upcoming: upcomingRows(visits),
    shopFloor: shopFloorCards(visits),
    alerts: dashboardAlerts(visits, today),
    followUps: dashboardFollowUps(todayVisits, tomorrowVisits),
  };
}

function compareText(left: string, right: string): number {
  if (left === right) return 0;
  return left < right ? -1 : 1;
}
