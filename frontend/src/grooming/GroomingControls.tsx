import { Bell, CircleCheck, MessageSquareText, NotebookPen, Play, Save } from 'lucide-react';
import type { Appointment } from '../repository/records';
import type { GroomingAction } from './useGroomingActions';

interface GroomingControlsProps {
  appointment: Appointment;
  running: GroomingAction | undefined;
  onRun: (action: GroomingAction) => void;
  onAddNote: () => void;
  onOpenPickup: () => void;
}

/** The controls of the visit's current step. */
export function GroomingControls({ appointment, running, onRun, onAddNote, onOpenPickup }: GroomingControlsProps) {
  const busy = running !== undefined;
  const { status } = appointment;
  let controls = null;
  if (status === 'checked_in') {
    controls = (
      <button type="button" className="button button--primary" disabled={busy} onClick={() => onRun('start')}>
        <Play size={14} aria-hidden="true" /> {running === 'start' ? 'Starting…' : 'Start groom'}
      </button>
    );
  } else if (status === 'in_progress' && !appointment.groomCompletedAt) {
    controls = (
      <>
        <button type="button" className="button" disabled={busy} onClick={onAddNote}>
          <NotebookPen size={14} aria-hidden="true" /> Add note
        </button>
        <button type="button" className="button" disabled={busy} onClick={() => onRun('save')}>
          <Save size={14} aria-hidden="true" /> Save visit
        </button>
        <button type="button" className="button button--primary" disabled={busy} onClick={() => onRun('complete')}>
          <CircleCheck size={14} aria-hidden="true" /> {running === 'complete' ? 'Completing…' : 'Complete groom'}
        </button>
      </>
    );
  } else if (status === 'in_progress') {
    controls = (
      <button type="button" className="button button--primary" disabled={busy} onClick={onOpenPickup}>
        <Bell size={14} aria-hidden="true" /> Ready for pickup
      </button>
    );
  } else if (status === 'ready_for_pickup') {
    controls = (
      <>
        <span className="grooming-controls__waiting">
          <Bell size={14} aria-hidden="true" /> Waiting for pickup
        </span>
        <button type="button" className="button" disabled={busy} onClick={onOpenPickup}>
          <MessageSquareText size={14} aria-hidden="true" /> Text the owner
        </button>
      </>
    );
  }
  return (
    <div className="grooming-controls" role="group" aria-label="Grooming actions">
      {controls}
    </div>
  );
}
