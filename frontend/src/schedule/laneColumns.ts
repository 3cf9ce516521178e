// Side-by-side places for the visits of one groomer's lane. Booking allows
// overlap on purpose, so visits that share time are drawn next to each other
// instead of over each other: each group of visits linked by overlap shares
// its lane width among as many columns as it needs at once, and each visit
// takes the leftmost column free at its start.
import { minimumCardMinutes } from './gridGeometry';

export interface LanePlace {
  column: number;
  columns: number;
}

interface Span {
  id: string;
  startsAt: string;
  endsAt: string;
}

const minuteMs = 60_000;

/** The place of each visit by id. A visit is as long as its card is drawn (at least 20 minutes). */
export function laneColumns(spans: readonly Span[]): Map<string, LanePlace> {
  const drawn = spans
    .map(({ id, startsAt, endsAt }) => {
      const start = new Date(startsAt).getTime();
      return { id, start, end: Math.max(new Date(endsAt).getTime(), start + minimumCardMinutes * minuteMs) };
    })
    .sort((a, b) => a.start - b.start || b.end - a.end || a.id.localeCompare(b.id));

  const places = new Map<string, LanePlace>();
  let group: { id: string; column: number }[] = [];
  let columnEnds: number[] = [];
  let groupEnd = -Infinity;
  const closeGroup = () => {
    for (const { id, column } of group) places.set(id, { column, columns: columnEnds.length });
    group = [];
    columnEnds = [];
  };
  for (const visit of drawn) {
    if (visit.start >= groupEnd) closeGroup();
    let column = columnEnds.findIndex((end) => end <= visit.start);
    if (column === -1) column = columnEnds.length;
    columnEnds[column] = visit.end;
    group.push({ id: visit.id, column });
    groupEnd = Math.max(groupEnd, visit.end);
  }
  closeGroup();
  return places;
}
