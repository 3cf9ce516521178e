import { format } from 'date-fns';
import type { WeeklyBusinessHours } from '../repository/records';

export interface OpeningToday {
  shopOpen: boolean;
  businessHoursLabel: string;
}

/** "HH:MM" as minutes after midnight; a missing or unreadable part counts as 0. */
function minuteOfDay(clockTime: string): number {
  const [hours, minutes] = clockTime.split(':').map((part) => Number.parseInt(part, 10));
  return (Number.isNaN(hours) ? 0 : hours!) * 60 + (minutes === undefined || Number.isNaN(minutes) ? 0 : minutes);
}

function clockLabel(minutes: number): string {
  return format(new Date(2000, 0, 1, Math.floor(minutes / 60), minutes % 60), 'h:mm a');
}

/**
 * Whether the shop is open at `now` by the hours of that weekday, open from the
 * opening minute up to (not including) the closing one. A weekday without
 * hours counts as closed.
 */
export function openingToday(businessHours: WeeklyBusinessHours, now: Date): OpeningToday {
  const hours = businessHours[String(now.getDay())];
  if (hours === undefined || hours.closed) return { shopOpen: false, businessHoursLabel: 'Closed today' };
  const open = minuteOfDay(hours.open);
  const close = minuteOfDay(hours.close);
  const minute = now.getHours() * 60 + now.getMinutes();
  return {
    shopOpen: minute >= open && minute < close,
    businessHoursLabel: `${clockLabel(open)}–${clockLabel(close)}`,
  };
}
