import type { ReactNode } from 'react';

/**
 * The schedule's grid in its frame. The frame draws the rounded border; the
 * scroller inside clips square. A rounded clip on a scrolling area makes the
 * window redraw it through a costly mask on every frame, which on a PC
 * drawing without a graphics card slows every key typed while the schedule
 * is on screen, even in the booking panel above it.
 */
export function ScheduleScroller({ children }: { children: ReactNode }) {
  return (
    <div className="schedule-frame">
      <div className="schedule-scroller">{children}</div>
    </div>
  );
}
