import { format } from 'date-fns';
import type { ScheduleBlock } from '../repository/records';
import { blockGeometry, type GridWindow } from './gridGeometry';

const showsTimesAbove = 34;
const dayAndTime = (instant: string) => format(new Date(instant), 'MMM d, h:mm a');
const time = (instant: string) => format(new Date(instant), 'h:mm a');

/** A break, vacation or other blocked time drawn across a lane; the pointer passes through it. */
export function ScheduleBlockBand({ block, window }: { block: ScheduleBlock; window: GridWindow }) {
  const { top, height } = blockGeometry(window, block);
  const notes = block.notes?.trim() ? ` — ${block.notes}` : '';
  const tooltip = `${block.title}${notes} (${dayAndTime(block.startsAt)} – ${dayAndTime(block.endsAt)})`;
  return (
    <div className={`schedule-block schedule-block--${block.blockType}`} style={{ top, height }} title={tooltip}>
      {height > showsTimesAbove ? (
        <>
          <strong>{block.title}</strong>
          <span>
            {time(block.startsAt)} – {time(block.endsAt)}
          </span>
        </>
      ) : (
        block.title
      )}
    </div>
  );
}
