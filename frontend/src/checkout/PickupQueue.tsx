import { memo } from 'react';
import { formatShortDateTime } from '../helpers/dates';
import { petInitial } from '../visits/visitFacts';
import {
  QueueCardPeople,
  WorkflowQueue,
  WorkflowQueueCard,
  type QueueCardProps,
  type QueuePanelProps,
} from '../visits/WorkflowQueue';
import type { PickupEntry } from './pickupQueue';

/** A card's drawn height (69 px) and the gap below it, as workflow.css draws them. */
const cardHeight = 77;

const PickupCard = memo(function PickupCard({ entry: { appointment, pet, client }, selected, onSelect }: QueueCardProps<PickupEntry>) {
  return (
    <WorkflowQueueCard appointmentId={appointment.id} selected={selected} onSelect={onSelect}>
      <span className="pet-avatar" aria-hidden="true">
        {petInitial(pet)}
      </span>
      <QueueCardPeople
        pet={pet}
        client={client}
        line={`Ready ${appointment.readyAt ? formatShortDateTime(appointment.readyAt) : 'now'}`}
      />
    </WorkflowQueueCard>
  );
});

/** The pets ready for pickup, earliest first. */
export const PickupQueue = memo(function PickupQueue(props: QueuePanelProps<PickupEntry>) {
  return (
    <WorkflowQueue
      {...props}
      label="Pets ready for checkout"
      eyebrow="PICKUP QUEUE"
      title="Ready now"
      cardHeight={cardHeight}
      empty={{ title: 'Pickup queue is clear', line: 'No pets are waiting to check out.' }}
      Card={PickupCard}
    />
  );
});
