// What the dashboard shows of today, built once per load by `loadDashboardSummary`.
import type { AppointmentStatus } from '../repository/records';
import type { DayTotals } from './dayTotals';

export type AlertTone = 'warning' | 'info';

export interface DashboardAlert {
  id: 'today-warnings' | 'vaccine-expiration' | 'cancelled-openings';
  tone: AlertTone;
  title: string;
  detail: string;
  actionLabel: string;
  path: string;
}

export interface DashboardFollowUp {
  id: 'tomorrow-confirmations' | 'today-rebooking';
  label: string;
  detail: string;
  due: string;
  path: string;
}

/** A visit still to arrive (or arrived and waiting at the desk). */
export interface UpcomingRow {
  id: string;
  time: string;
  pet: string;
  client: string;
  breed: string;
  service: string;
  groomer: string;
  status: AppointmentStatus;
  warning?: string | undefined;
}

/** A pet in the shop: checked in, on the table or waiting for pickup. */
export interface ShopFloorCard {
  petId: string;
  appointmentId: string;
  pet: string;
  breed: string;
  groomer: string;
  status: AppointmentStatus;
  since: string;
  warning?: string | undefined;
}

/** The day's totals (`DayTotals`) with what the heading, lists and alerts show. */
export interface DashboardSummary extends DayTotals {
  /** "WEDNESDAY, MARCH 12": the day the summary covers. */
  dayLabel: string;
  shopName: string;
  /** "Good afternoon": by the hour the summary was loaded. */
  greeting: string;
  greetingName: string;
  shopOpen: boolean;
  businessHoursLabel: string;
  upcoming: UpcomingRow[];
  shopFloor: ShopFloorCard[];
  alerts: DashboardAlert[];
  followUps: DashboardFollowUp[];
}
