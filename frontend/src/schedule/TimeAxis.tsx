import { clockTimeOf } from '../helpers/localDateTime';
import { gridHeight, gridHours, pixelsPerMinute, type GridWindow } from './gridGeometry';

/** The hour labels beside the lanes ("8 AM" … "7 PM" on an ordinary day; "1 AM EDT", "1 AM EST" for the hour the clock repeats). */
export function TimeAxis({ window }: { window: GridWindow }) {
  return (
    <div className="time-axis" aria-hidden="true">
      <div className="time-axis__header" />
      <div className="time-axis__hours" style={{ height: gridHeight(window) }}>
        {gridHours(window).map(({ minutes, instant }) => (
          <span key={minutes} className="time-label" style={{ top: minutes * pixelsPerMinute }}>
            {clockTimeOf(instant, 'h a')}
          </span>
        ))}
      </div>
    </div>
  );
}
