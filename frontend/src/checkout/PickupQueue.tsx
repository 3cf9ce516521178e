import { memo } from 'react';
import { formatShortDateTime } from '../helpers/dates';
import { petInitial } from '../visits/visitFacts';
import { PetNameWithWarning } from '../visits/WorkflowParts';
import { WorkflowQueue, WorkflowQueueCard, type QueueCardProps } from '../visits/WorkflowQueue';
import type { PickupEntry } from './pickupQueue';

interface PickupQueueProps {
  queue: readonly PickupEntry[];
  selectedId: string | undefined;
  onSelect: (appointmentId: string) => void;
}

/** A card's drawn height (69 px) and the gap below it, as workflow.css draws them. */
const cardHeight = 77;

/** Redrawn only when its own visit or its being chosen changes. */
const PickupCard = memo(function PickupCard({ entry: { appointment, pet, client }, selected, onSelect }: QueueCardProps<PickupEntry>) {
  return (
    <WorkflowQueueCard appointmentId={appointment.id} selected={selected} onSelect={onSelect}>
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
  );
});

/** The pets ready for pickup, earliest first. */
export const PickupQueue = memo(function PickupQueue({ queue, selectedId, onSelect }: PickupQueueProps) {
  return (
    <WorkflowQueue
      label="Pets ready for checkout"
      eyebrow="PICKUP QUEUE"
      title="Ready now"
      queue={queue}
      selectedId={selectedId}
      cardHeight={cardHeight}
      empty={{ title: 'Pickup queue is clear', line: 'No pets are waiting to check out.' }}
      renderCard={(entry) => <PickupCard entry={entry} selected={entry.appointment.id === selectedId} onSelect={onSelect} />}
    />
  );
});
