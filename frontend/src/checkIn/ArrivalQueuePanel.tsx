import { CircleCheck } from 'lucide-react';
import { memo } from 'react';
import { serviceNames } from '../visits/visitFacts';
import { PetNameWithWarning } from '../visits/WorkflowParts';
import { WorkflowStatus } from '../visits/WorkflowStatus';
import type { Arrival } from './arrivalQueue';

interface ArrivalQueuePanelProps {
  queue: readonly Arrival[];
  selectedId: string | undefined;
  onSelect: (appointmentId: string) => void;
}

const startTime = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit' });

export const ArrivalQueuePanel = memo(function ArrivalQueuePanel({ queue, selectedId, onSelect }: ArrivalQueuePanelProps) {
  return (
    <aside className="workflow-queue" aria-label="Expected arrivals">
      <header className="workflow-queue__header">
        <div>
          <p className="panel__eyebrow">ARRIVAL QUEUE</p>
          <h2>Expected pets</h2>
        </div>
        <span className="workflow-count-badge">{queue.length}</span>
      </header>
      {queue.length === 0 ? (
        <div className="workflow-empty workflow-empty--compact">
          <CircleCheck size={22} aria-hidden="true" />
          <strong>All caught up</strong>
          <p>No expected arrivals need check-in.</p>
        </div>
      ) : (
        <ul className="workflow-queue__list">
          {queue.map(({ appointment, pet, client }) => {
            const selected = appointment.id === selectedId;
            return (
              <li key={appointment.id}>
                <button
                  type="button"
                  className={selected ? 'workflow-queue-card workflow-queue-card--selected' : 'workflow-queue-card'}
                  aria-current={selected ? 'true' : undefined}
                  onClick={() => onSelect(appointment.id)}
                >
                  <span className="workflow-queue-card__time">{startTime.format(new Date(appointment.startsAt))}</span>
                  <span className="workflow-queue-card__main">
                    <PetNameWithWarning pet={pet} />
                    <span>
                      {client.firstName} {client.lastName}
                    </span>
                    <small>{serviceNames(appointment)}</small>
                  </span>
                  <WorkflowStatus status={appointment.status} />
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </aside>
  );
});
