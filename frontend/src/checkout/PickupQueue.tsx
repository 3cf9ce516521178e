import { CircleCheck, TriangleAlert } from 'lucide-react';
import { hasActiveWarning } from '../dashboard/dayVisit';
import { formatShortDateTime } from '../helpers/dates';
import type { PickupEntry } from './pickupQueue';

interface PickupQueueProps {
  queue: readonly PickupEntry[];
  selectedId: string | undefined;
  onSelect: (appointmentId: string) => void;
}

/** The pets ready for pickup, earliest first. */
export function PickupQueue({ queue, selectedId, onSelect }: PickupQueueProps) {
  return (
    <aside className="workflow-queue" aria-label="Pets ready for checkout">
      <div className="workflow-queue__header">
        <div>
          <p className="panel__eyebrow">PICKUP QUEUE</p>
          <h2>Ready now</h2>
        </div>
        <span className="workflow-queue__count">{queue.length}</span>
      </div>
      {queue.length === 0 ? (
        <div className="workflow-empty workflow-empty--small">
          <CircleCheck size={22} aria-hidden="true" />
          <strong>Pickup queue is clear</strong>
          <span>No pets are waiting to check out.</span>
        </div>
      ) : (
        <ul className="workflow-queue__list">
          {queue.map((entry) => {
            const selected = entry.appointment.id === selectedId;
            return (
              <li key={entry.appointment.id}>
                <button
                  type="button"
                  className={`workflow-queue-card${selected ? ' workflow-queue-card--selected' : ''}`}
                  aria-current={selected ? 'true' : undefined}
                  onClick={() => onSelect(entry.appointment.id)}
                >
                  <span className="pet-avatar" aria-hidden="true">
                    {entry.pet.name.charAt(0)}
                  </span>
                  <span className="workflow-queue-card__text">
                    <strong>{entry.pet.name}</strong>
                    <span>
                      {entry.client.firstName} {entry.client.lastName}
                    </span>
                    <small>
                      Ready {entry.appointment.readyAt ? formatShortDateTime(entry.appointment.readyAt) : 'now'}
                    </small>
                  </span>
                  {hasActiveWarning(entry.pet) && (
                    <TriangleAlert className="workflow-queue-card__warning" size={15} role="img" aria-label="Active warning" />
                  )}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </aside>
  );
}
