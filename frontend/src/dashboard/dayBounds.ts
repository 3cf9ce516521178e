import { addDays, format, startOfDay } from 'date-fns';

/** The local midnights around `now` that the dashboard's range loads use. */
export interface DayBounds {
  today: Date;
  tomorrow: Date;
  dayAfterTomorrow: Date;
  /** Today as "YYYY-MM-DD", for comparing calendar dates as text. */
  todayDate: string;
}

/** Calendar days are local: across a daylight-saving change a day is 23 or 25 hours long. */
export function dayBounds(now: Date): DayBounds {
  const today = startOfDay(now);
  return {
    today,
    tomorrow: addDays(today, 1),
    dayAfterTomorrow: addDays(today, 2),
    todayDate: format(today, 'yyyy-MM-dd'),
  };
}

/** "WEDNESDAY, MARCH 12" */
export function dayLabel(day: Date): string {
  return new Intl.DateTimeFormat('en-US', { weekday: 'long', month: 'long', day: 'numeric' })
    .format(day)
    .toUpperCase();
}
