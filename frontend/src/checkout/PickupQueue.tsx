import { formatShortDateTime } from '../helpers/dates';
import { petInitial } from '../visits/visitFacts';
import { PetNameWithWarning } from '../visits/WorkflowParts';
import { WorkflowQueue, WorkflowQueueCard } from '../visits/WorkflowQueue';
import type { PickupEntry } from './pickupQueue';

interface PickupQueueProps {
  queue: readonly PickupEntry[];
  selectedId: string | undefined;
  onSelect: (appointmentId: string) => void;
}

/** The pets ready for pickup, earliest first. */
export function PickupQueue({ queue, selectedId, onSelect }: PickupQueueProps) {
  return (
    <WorkflowQueue
      label="Pets ready for checkout"
      eyebrow="PICKUP QUEUE"
      title="Ready now"
      count={queue.length}
      empty={{ title: 'Pickup queue is clear', line: 'No pets are waiting to check out.' }}
    >
      {queue.map(({ appointment, pet, client }) => (
        <WorkflowQueueCard key={appointment.id} selected={appointment.id === selectedId} onSelect={() => onSelect(appointment.id)}>
          <span className="pet-avatar" aria-hidden="true">
            {petInitial(pet)}
          </span>
          <span className="workflow-queue-card__main">
            <PetNameWithWarning pet={pet} />
            <span>
              {client.firstName} {client.lastName}
            </span>
            <small>Ready {appointment.readyAt ? formatShortDateTime(appointment.readyAt) : 'now'}</small>
          </span>
        </WorkflowQueueCard>
      ))}
    </WorkflowQueue>
  );
}
