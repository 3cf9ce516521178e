import { CalendarOff, ChevronLeft, ChevronRight, ListPlus, RefreshCw } from 'lucide-react';
import { IconButton } from '../components/IconButton';

interface ScheduleToolbarProps {
  rangeLabel: string;
  onStep: (direction: 1 | -1) => void;
  onToday: () => void;
  onWaitlist: () => void;
  onAddBlock: () => void;
  onRefresh: () => void;
}

export function ScheduleToolbar({ rangeLabel, onStep, onToday, onWaitlist, onAddBlock, onRefresh }: ScheduleToolbarProps) {
  return (
    <div className="schedule-toolbar">
      <IconButton label="Previous date" onClick={() => onStep(-1)}>
        <ChevronLeft size={18} aria-hidden="true" />
      </IconButton>
      <button type="button" className="date-button" onClick={onToday}>
        <strong>{rangeLabel}</strong>
        <span>Today</span>
      </button>
      <IconButton label="Next date" onClick={() => onStep(1)}>
        <ChevronRight size={18} aria-hidden="true" />
      </IconButton>
      <span className="schedule-toolbar__spacer" />
      <button type="button" className="button" onClick={onWaitlist}>
        <ListPlus size={15} aria-hidden="true" /> Waitlist
      </button>
      <button type="button" className="button" onClick={onAddBlock}>
        <CalendarOff size={15} aria-hidden="true" /> Add blocked time
      </button>
      <button type="button" className="button button--quiet" onClick={onRefresh}>
        <RefreshCw size={15} aria-hidden="true" /> Refresh
      </button>
    </div>
  );
}
