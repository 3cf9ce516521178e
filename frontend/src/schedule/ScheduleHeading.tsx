import { CalendarDays, Plus, Rows3 } from 'lucide-react';
import type { ReactNode, Ref } from 'react';
import type { ScheduleView } from './scheduleRange';

interface ScheduleHeadingProps {
  view: ScheduleView;
  onViewChange: (view: ScheduleView) => void;
  onNewAppointment: () => void;
  newAppointmentRef?: Ref<HTMLButtonElement>;
}

export function ScheduleHeading({ view, onViewChange, onNewAppointment, newAppointmentRef }: ScheduleHeadingProps) {
  const viewButton = (value: ScheduleView, label: string, icon: ReactNode) => (
    <button type="button" className={view === value ? 'active' : undefined} aria-pressed={view === value} onClick={() => onViewChange(value)}>
      {icon} {label}
    </button>
  );
  return (
    <header className="page-heading schedule-heading">
      <div>
        <p className="page-eyebrow">APPOINTMENTS</p>
        <h1>Schedule</h1>
        <p className="page-heading__line">Move the day with clear groomer lanes and fast booking.</p>
      </div>
      <div className="schedule-heading__actions">
        <div className="segmented-control schedule-heading__views" role="group" aria-label="Schedule view">
          {viewButton('day', 'Day', <Rows3 size={14} aria-hidden="true" />)}
          {viewButton('week', 'Week', <CalendarDays size={14} aria-hidden="true" />)}
        </div>
        <button ref={newAppointmentRef} type="button" className="button button--primary" onClick={onNewAppointment}>
          <Plus size={16} aria-hidden="true" /> New appointment
        </button>
      </div>
    </header>
  );
}
