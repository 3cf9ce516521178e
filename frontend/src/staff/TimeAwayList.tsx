import type { ScheduleBlock } from '../repository/records';
import { timeAwayLine } from './timeAway';

interface TimeAwayListProps {
  blocks: readonly ScheduleBlock[];
  onRemove: (block: ScheduleBlock) => void;
}

export function TimeAwayList({ blocks, onRemove }: TimeAwayListProps) {
  return (
    <ul className="availability-blocks">
      {blocks.map((block) => (
        <li key={block.id} className={`availability-block availability-block--${block.blockType}`}>
          <div id={`time-away-${block.id}`}>
            <strong>{block.title}</strong>
            <span>{timeAwayLine(block)}</span>
            {block.notes && <p>{block.notes}</p>}
          </div>
          <button
            type="button"
            className="button button--link"
            aria-describedby={`time-away-${block.id}`}
            onClick={() => onRemove(block)}
          >
            Remove
          </button>
        </li>
      ))}
    </ul>
  );
}
