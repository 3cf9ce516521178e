import { format } from 'date-fns';
import { gridHeight, gridHours, pixelsPerMinute, type GridWindow } from './gridGeometry';

/** The hour labels beside the lanes ("8 AM" … "7 PM" on an ordinary day). */
export function TimeAxis({ window }: { window: GridWindow }) {
  return (
    <div className="time-axis" aria-hidden="true">
      <div className="time-axis__header" />
      <div className="time-axis__hours" style={{ height: gridHeight(window) }}>
        {gridHours(window).map(({ hour, minutes }) => (
          <span key={minutes} className="time-label" style={{ top: minutes * pixelsPerMinute }}>
            {format(new Date(2000, 0, 1, hour), 'h a')}
          </span>
        ))}
      </div>
    </div>
  );
}
