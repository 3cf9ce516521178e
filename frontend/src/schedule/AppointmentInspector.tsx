import { clockTimeOf } from '../helpers/localDateTime';
import { AlertTriangle, Copy } from 'lucide-react';
import { StatusPill } from '../components/StatusPill';
import { IconButton } from '../components/IconButton';
import type { Appointment, Staff } from '../repository/records';
import { InspectorMoveForm } from './InspectorMoveForm';
import { InspectorStatusActions } from './InspectorStatusActions';
import type { ScheduleItem } from './loadScheduleRange';
import { activeWarnings, canMoveOnGrid, serviceNames } from './scheduleItems';
import { useInspectorActions } from './useInspectorActions';
import type { ScheduleWrites } from './useScheduleWrites';
import { clientFullName } from '../helpers/clientName';

interface AppointmentInspectorProps {
  item: ScheduleItem;
  groomers: readonly Staff[];
  writes: ScheduleWrites;
  lengthFocusRequest: number;
  onChanged: (appointment: Appointment) => void;
  onBookedElsewhere: (appointment: Appointment) => void;
  onNotice: (sentence: string) => void;
  onCheckIn: (appointmentId: string) => void;
  onClose: () => void;
}

/** The selected visit at the right edge: its pet's warnings, details, status moves and rebooking. */
export function AppointmentInspector({
  item,
  groomers,
  writes,
  lengthFocusRequest,
  onChanged,
  onBookedElsewhere,
  onNotice,
  onCheckIn,
  onClose,
}: AppointmentInspectorProps) {
  const { appointment, pet, client, groomer } = item;
  const actions = useInspectorActions(appointment, writes, onChanged, onBookedElsewhere);
  const petName = pet?.name ?? 'Unknown pet';
  return (
    <aside className="appointment-inspector" aria-label={`Appointment for ${petName}`} data-record-id={appointment.id}>
      <header className="appointment-inspector__header">
        <div>
          <p className="page-eyebrow">APPOINTMENT</p>
          <h2>{petName}</h2>
          <p className="appointment-inspector__owner">
            {client ? clientFullName(client) : 'Unknown client'} · {pet?.breed ?? ''}
          </p>
        </div>
        <IconButton label="Close appointment" onClick={onClose}>
          ×
        </IconButton>
      </header>
      {activeWarnings(item).map((warning) => (
        <div key={warning.id} className={`pet-warning pet-warning--${warning.severity}`}>
          <AlertTriangle size={15} aria-hidden="true" />
          <div>
            <strong>{warning.label}</strong>
            {warning.details && <p>{warning.details}</p>}
          </div>
        </div>
      ))}
      <dl className="appointment-inspector__details">
        <dt>When</dt>
        <dd>{clockTimeOf(new Date(appointment.startsAt), 'EEE, MMM d · h:mm a')}</dd>
        <dt>Groomer</dt>
        <dd>{groomer?.displayName ?? 'Unassigned'}</dd>
        <dt>Services</dt>
        <dd>{serviceNames(item).join(', ')}</dd>
      </dl>
      <StatusPill status={appointment.status} />
      <InspectorStatusActions
        key={`${appointment.status} ${appointment.updatedAt}`}
        status={appointment.status}
        busy={actions.busy}
        onApply={actions.applyStatus}
        onMissingReason={() => onNotice('Add a cancellation reason before cancelling the appointment.')}
        onCheckIn={() => onCheckIn(appointment.id)}
      />
      {canMoveOnGrid(appointment.status) && (
        <InspectorMoveForm
          key={appointment.updatedAt}
          appointment={appointment}
          groomers={groomers}
          busy={actions.busy}
          lengthFocusRequest={lengthFocusRequest}
          onMove={actions.reschedule}
          onUnreadable={onNotice}
        />
      )}
      <footer className="appointment-inspector__actions">
        <button type="button" className="button" disabled={actions.busy} onClick={actions.duplicate}>
          <Copy size={15} aria-hidden="true" /> Duplicate
        </button>
        <button type="button" className="button button--primary" disabled={actions.busy} onClick={actions.bookFourWeeksOut}>
          Book 4 weeks
        </button>
      </footer>
    </aside>
  );
}
