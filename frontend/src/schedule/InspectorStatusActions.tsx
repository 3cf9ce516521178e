import { useId, useState } from 'react';
import { appointmentStatusTable } from '../helpers/appointmentStatus';
import type { AppointmentStatus } from '../repository/records';

/** The moves a front desk makes from the book; the later ones belong to check-in, grooming and checkout. */
const offeredHere: readonly AppointmentStatus[] = ['scheduled', 'confirmed', 'arrived', 'cancelled', 'no_show'];
const asksFirst = (status: AppointmentStatus): status is 'cancelled' | 'no_show' => status === 'cancelled' || status === 'no_show';

interface InspectorStatusActionsProps {
  status: AppointmentStatus;
  busy: boolean;
  onApply: (status: AppointmentStatus, reason: string) => void;
  onMissingReason: () => void;
  onCheckIn: () => void;
}

/** One button per move the status table offers; cancelling and no-show ask first. */
export function InspectorStatusActions({ status, busy, onApply, onMissingReason, onCheckIn }: InspectorStatusActionsProps) {
  const [pending, setPending] = useState<'cancelled' | 'no_show'>();
  const [reason, setReason] = useState('');
  const reasonId = useId();
  const moves = appointmentStatusTable[status].next.filter((next) => offeredHere.includes(next));
  const canCheckIn = status === 'scheduled' || status === 'confirmed' || status === 'arrived';

  const confirm = () => {
    if (pending === 'cancelled' && reason.trim() === '') return onMissingReason();
    if (pending !== undefined) onApply(pending, reason);
  };

  return (
    <section className="appointment-status-actions" aria-label="Appointment actions">
      {moves.map((next) =>
        asksFirst(next) ? (
          <button key={next} type="button" className="button button--danger-quiet" disabled={busy} onClick={() => setPending(next)}>
            {appointmentStatusTable[next].label}
          </button>
        ) : (
          <button key={next} type="button" className="button" disabled={busy} onClick={() => onApply(next, '')}>
            {appointmentStatusTable[next].label}
          </button>
        ),
      )}
      {canCheckIn && (
        <button type="button" className="button button--primary" disabled={busy} onClick={onCheckIn}>
          Check In
        </button>
      )}
      {pending !== undefined && (
        <div className="appointment-status-confirm">
          <strong>{pending === 'cancelled' ? 'Cancel appointment' : 'Mark as no-show'}</strong>
          <label htmlFor={reasonId}>{pending === 'cancelled' ? 'Cancellation reason' : 'Internal reason (optional)'}</label>
          <textarea id={reasonId} rows={2} autoFocus value={reason} onChange={(event) => setReason(event.target.value)} />
          <div className="appointment-status-confirm__actions">
            <button type="button" className="button" disabled={busy} onClick={() => setPending(undefined)}>
              Keep appointment
            </button>
            <button type="button" className="button button--danger" disabled={busy} onClick={confirm}>
              Confirm
            </button>
          </div>
        </div>
      )}
    </section>
  );
}
