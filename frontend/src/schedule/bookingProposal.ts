// Where " New appointment" proposes a visit: the first quarter hour, from now
// on today (or a day gone by) or from 09:00 on a day ahead, at which the whole
// visit fits the groomer's free time inside the shop's hours. A booking made
// without touching the time so never lands in the past, nor on a slot the
// save then refuses. The person may change it in the panel.
import { addDays, addMinutes, isBefore, setHours, startOfDay } from 'date-fns';
import type { WeeklyBusinessHours } from '../repository/records';

export interface BusyTime {
  start: Date;
  end: Date;
}

const quarterHourMs = 15 * 60_000;
/** How far ahead a working day is looked for before the first quarter hour is proposed as it is. */
export const daysLookedAhead = 14;

const nextQuarterHour = (moment: Date) => new Date(Math.ceil(moment.getTime() / quarterHourMs) * quarterHourMs);

/** The clock time ("HH:MM") on a day; set on the local calendar, so a day the clock changes keeps its hours. */
function atClockTime(day: Date, clockTime: string): Date {
  const [hours = 0, minutes = 0] = clockTime.split(':').map((part) => Number.parseInt(part, 10) || 0);
  const moment = startOfDay(day);
  moment.setHours(hours, minutes);
  return moment;
}

/** Where the search for a proposal begins with `day` shown: 09:00 on a day ahead, else now. */
export function proposalOrigin(day: Date, now: Date): Date {
  return startOfDay(day) > startOfDay(now) ? setHours(startOfDay(day), 9) : now;
}

/**
 * The first quarter hour at or after `from` at which a visit of `minutes`
 * starts and ends within the shop's hours of a working day (a weekday without
 * hours counts as closed) and meets none of the groomer's busy times. With no
 * such start in the next two weeks, the first quarter hour from `from`.
 */
export function nextFreeStart(from: Date, minutes: number, hours: WeeklyBusinessHours, busy: readonly BusyTime[]): Date {
  let candidate = nextQuarterHour(from);
  for (let day = startOfDay(from); day < addDays(startOfDay(from), daysLookedAhead); day = addDays(day, 1)) {
    const open = hours[String(day.getDay())];
    if (open === undefined || open.closed) continue;
    const opening = atClockTime(day, open.open);
    const closing = atClockTime(day, open.close);
    if (isBefore(candidate, opening)) candidate = opening;
    for (;;) {
      const end = addMinutes(candidate, minutes);
      if (isBefore(closing, end)) break;
      const taken = busy.find(({ start, end: busyEnd }) => start < end && candidate < busyEnd);
      if (taken === undefined) return candidate;
      candidate = nextQuarterHour(taken.end);
    }
  }
  return nextQuarterHour(from);
}
