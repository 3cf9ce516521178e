// Where " New appointment" proposes a visit. On today (or a day gone by) it is
// the next free quarter hour from now on a working day, so a booking made
// without touching the time never lands in the past; on a day ahead it is that
// day at 09:00. The person may change either in the panel.
import { addDays, addMinutes, isBefore, setHours, startOfDay } from 'date-fns';
import type { WeeklyBusinessHours } from '../repository/records';

export interface BusyTime {
  start: Date;
  end: Date;
}

const quarterHourMs = 15 * 60_000;
/** How far ahead a working day is looked for before the next quarter hour is proposed as it is. */
const daysLookedAhead = 14;

const nextQuarterHour = (moment: Date) => new Date(Math.ceil(moment.getTime() / quarterHourMs) * quarterHourMs);

function atClockTime(day: Date, clockTime: string): Date {
  const [hours = 0, minutes = 0] = clockTime.split(':').map((part) => Number.parseInt(part, 10) || 0);
  return addMinutes(startOfDay(day), hours * 60 + minutes);
}

/**
 * The first quarter hour at or after `now` that lies in the shop's hours of a
 * working day (a weekday without hours counts as closed) and outside every busy
 * time of the groomer. With no working day in the next two weeks, the next
 * quarter hour.
 */
export function nextFreeStart(now: Date, hours: WeeklyBusinessHours, busy: readonly BusyTime[]): Date {
  let candidate = nextQuarterHour(now);
  for (let day = startOfDay(now); day < addDays(startOfDay(now), daysLookedAhead); day = addDays(day, 1)) {
    const open = hours[String(day.getDay())];
    if (open === undefined || open.closed) continue;
    const opening = atClockTime(day, open.open);
    const closing = atClockTime(day, open.close);
    if (isBefore(candidate, opening)) candidate = opening;
    for (;;) {
      if (!isBefore(candidate, closing)) break;
      const taken = busy.find(({ start, end }) => start <= candidate && candidate < end);
      if (taken === undefined) return candidate;
      candidate = nextQuarterHour(taken.end);
    }
  }
  return nextQuarterHour(now);
}

/** The start " New appointment" proposes with `day` shown. */
export function proposedStart(day: Date, now: Date, hours: WeeklyBusinessHours, busy: readonly BusyTime[]): Date {
  return startOfDay(day) > startOfDay(now) ? setHours(startOfDay(day), 9) : nextFreeStart(now, hours, busy);
}
