import { addDays, startOfDay } from 'date-fns';

/** The local midnights around `now` that the dashboard's range loads use. */
export interface DayBounds {
  today: Date;
  tomorrow: Date;
  dayAfterTomorrow: Date;
}

/** Calendar days are local: across a daylight-saving change a day is 23 or 25 hours long. */
export function dayBounds(now: Date): DayBounds {
  const today = startOfDay(now);
  return {
    today,
    tomorrow: addDays(today, 1),
    dayAfterTomorrow: addDays(today, 2),
  };
}

/** "WEDNESDAY, MARCH 12" */
export function dayLabel(day: Date): string {
  return new Intl.DateTimeFormat('en-US', { weekday: 'long', month: 'long', day: 'numeric' })
    .format(day)
    .toUpperCase();
}
