import { addDays, format } from 'date-fns';
import type { DashboardAlert } from './dashboardSummary';
import { byCount, hasActiveWarning, type DayVisit } from './dayVisit';

const vaccineWindowDays = 14;

function distinctPets(visits: readonly DayVisit[], counts: (visit: DayVisit) => boolean): number {
  return new Set(visits.filter(counts).map(({ appointment }) => appointment.petId)).size;
}

/**
 * What needs the desk's attention today, each alert only when it counts
 * something: pets with active warnings, vaccines running out within two weeks
 * (today and the fourteenth day included), and cancelled visits that left an
 * opening. A pet booked twice today counts once.
 */
export function dashboardAlerts(visits: readonly DayVisit[], today: Date): DashboardAlert[] {
  const firstDate = format(today, 'yyyy-MM-dd');
  const lastDate = format(addDays(today, vaccineWindowDays), 'yyyy-MM-dd');
  const warned = distinctPets(visits, ({ pet }) => hasActiveWarning(pet));
  const expiring = distinctPets(visits, ({ pet }) => {
    const expiration = pet?.vaccineExpiration;
    return expiration != null && expiration >= firstDate && expiration <= lastDate;
  });
  const cancelled = visits.filter(({ appointment }) => appointment.status === 'cancelled').length;

  const alerts: DashboardAlert[] = [];
  if (warned > 0) {
    alerts.push({
      id: 'today-warnings',
      tone: 'warning',
      title: `${warned} ${byCount(warned, 'pet has', 'pets have')} active warnings`,
      detail: 'Warnings remain visible through checkout',
      actionLabel: 'Review schedule',
      path: '/schedule',
    });
  }
  if (expiring > 0) {
    alerts.push({
      id: 'vaccine-expiration',
      tone: 'warning',
      title: `${expiring} vaccine ${byCount(expiring, 'record is', 'records are')} expiring`,
      detail: 'Within the next 14 days',
      actionLabel: 'Review pets',
      path: '/pets',
    });
  }
  if (cancelled > 0) {
    alerts.push({
      id: 'cancelled-openings',
      tone: 'info',
      title: `${cancelled} cancelled ${byCount(cancelled, 'appointment', 'appointments')} today`,
      detail: 'Review the waitlist for a compatible pet',
      actionLabel: 'View openings',
      path: '/schedule?panel=waitlist',
    });
  }
  return alerts;
}
