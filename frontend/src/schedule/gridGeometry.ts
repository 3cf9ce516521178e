// Where things sit on a day's time grid, and which time a point of the grid
// means. Positions are real minutes after the grid's first hour, and the hour
// labels stand at the instants those local hours begin: on the night the
// clocks go forward the hour that never happens has no row, on the night they
// go back the repeated hour has two, and a card is as long as the visit. The grid shows
// 08:00–19:00 unless the day holds something earlier or later; then it grows
// by whole hours to hold it. Drawing, dropping and clicking all use the one
// `GridWindow`.
import { isSameDay } from 'date-fns';

export const pixelsPerMinute = 1.05;
export const snapMinutes = 15;
const defaultFirstHour = 8;
const defaultEndHour = 19;
export const minimumCardMinutes = 20;
const minimumCardHeight = 34;
const minimumBlockHeight = 20;

export interface GridWindow {
  /** Local midnight of the shown day. */
  day: Date;
  firstHour: number;
  /** The hour the grid ends at (24 is the next midnight). */
  endHour: number;
}

export interface TimeSpan {
  startsAt: string;
  endsAt: string;
}

/** The instant a local hour of the shown day begins (24 is the next midnight). */
const localHour = ({ day }: GridWindow, hour: number) => new Date(day.getFullYear(), day.getMonth(), day.getDate(), hour);

const minuteMs = 60_000;

/** Real minutes from the grid's first hour to its end: 60 fewer or more on a day the clocks change. */
export const gridMinutes = (window: GridWindow) =>
  Math.round((localHour(window, window.endHour).getTime() - localHour(window, window.firstHour).getTime()) / minuteMs);
export const gridHeight = (window: GridWindow) => gridMinutes(window) * pixelsPerMinute;

/** Whole minutes from the grid's first hour to an instant of the shown day. */
function minutesIntoGrid(window: GridWindow, instant: Date): number {
  return Math.floor((instant.getTime() - localHour(window, window.firstHour).getTime()) / minuteMs);
}

/**
 * The day's grid: 08:00–19:00, widened by whole hours to hold every start and
 * end that falls on the day. A span running in from the day before or on
 * past midnight widens nothing by that edge: it is drawn to the grid's edge.
 */
export function gridWindowFor(day: Date, spans: readonly TimeSpan[]): GridWindow {
  let first = defaultFirstHour * 60;
  let end = defaultEndHour * 60;
  for (const span of spans) {
    for (const text of [span.startsAt, span.endsAt]) {
      const instant = new Date(text);
      if (!isSameDay(instant, day)) continue;
      const minute = instant.getHours() * 60 + instant.getMinutes() + (instant.getSeconds() > 0 ? 1 : 0);
      first = Math.min(first, minute);
      end = Math.max(end, minute);
    }
  }
  return { day, firstHour: Math.floor(first / 60), endHour: Math.min(24, Math.ceil(end / 60)) };
}

export interface CardGeometry {
  top: number;
  height: number;
  /** The card's drawn length in minutes (at least 20), from which a resize starts. */
  lengthMinutes: number;
}

export function cardGeometry(window: GridWindow, { startsAt, endsAt }: TimeSpan): CardGeometry {
  const start = new Date(startsAt);
  const lengthMinutes = Math.max(minimumCardMinutes, (new Date(endsAt).getTime() - start.getTime()) / 60_000);
  return {
    top: minutesIntoGrid(window, start) * pixelsPerMinute,
    height: cardHeight(lengthMinutes),
    lengthMinutes,
  };
}

export const cardHeight = (lengthMinutes: number) => Math.max(minimumCardHeight, lengthMinutes * pixelsPerMinute - 3);

/** A block clipped to the grid: from its start (or the top) to its end (or the bottom). */
export function blockGeometry(window: GridWindow, { startsAt, endsAt }: TimeSpan): { top: number; height: number } {
  const start = new Date(startsAt);
  const end = new Date(endsAt);
  const bottomEdge = gridHeight(window);
  const top = isSameDay(start, window.day) ? Math.max(0, minutesIntoGrid(window, start) * pixelsPerMinute) : 0;
  const bottom = isSameDay(end, window.day) ? Math.min(bottomEdge, minutesIntoGrid(window, end) * pixelsPerMinute) : bottomEdge;
  return { top, height: Math.max(minimumBlockHeight, bottom - top) };
}

/** Pixels down the grid as minutes after its first hour, to the nearest quarter hour. */
export function snappedMinutes(offsetPixels: number): number {
  return Math.max(0, Math.round(offsetPixels / pixelsPerMinute / snapMinutes) * snapMinutes);
}

const timeOnGrid = (window: GridWindow, minutes: number) => new Date(localHour(window, window.firstHour).getTime() + minutes * minuteMs);

/** The start a drop at that height asks for; never later than the grid's last quarter hour. */
export function dropStart(window: GridWindow, offsetPixels: number): Date {
  return timeOnGrid(window, Math.min(gridMinutes(window) - snapMinutes, snappedMinutes(offsetPixels)));
}

/** The start a click on an empty spot proposes for a booking. */
export function clickStart(window: GridWindow, offsetPixels: number): Date {
  return timeOnGrid(window, snappedMinutes(offsetPixels));
}

/** The length a resize handle dragged by `travelPixels` asks for: quarter hours, at least one. */
export function resizedLength(drawnLengthMinutes: number, travelPixels: number): number {
  return Math.max(snapMinutes, Math.round((drawnLengthMinutes + travelPixels / pixelsPerMinute) / snapMinutes) * snapMinutes);
}

export interface GridHour {
  /** The local hour of the day (0–23), as its label reads. */
  hour: number;
  /** Real minutes after the grid's first hour. */
  minutes: number;
  /** The instant the hour begins: the night the clock goes back, each 1 AM its own. */
  instant: Date;
}

/**
 * The grid's hour labels, from the first hour to the end, both included: one
 * wherever a local hour begins. Every time zone's offset is a whole number of
 * quarter hours, so stepping by quarter hours meets every hour's beginning.
 */
export function gridHours(window: GridWindow): GridHour[] {
  const start = localHour(window, window.firstHour).getTime();
  const hours: GridHour[] = [];
  for (let minutes = 0; minutes <= gridMinutes(window); minutes += snapMinutes) {
    const instant = new Date(start + minutes * minuteMs);
    if (instant.getMinutes() !== 0) continue;
    hours.push({ hour: instant.getHours(), minutes, instant });
  }
  return hours;
}
