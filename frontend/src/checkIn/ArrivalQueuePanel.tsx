import { memo } from 'react';
import { serviceNames } from '../visits/visitFacts';
import { PetNameWithWarning } from '../visits/WorkflowParts';
import { WorkflowQueue, WorkflowQueueCard, type QueueCardProps } from '../visits/WorkflowQueue';
import { WorkflowStatus } from '../visits/WorkflowStatus';
import type { Arrival } from './arrivalQueue';

interface ArrivalQueuePanelProps {
  queue: readonly Arrival[];
  selectedId: string | undefined;
  onSelect: (appointmentId: string) => void;
}

/** A card's drawn height (88 px) and the gap below it, as workflow.css draws them. */
const cardHeight = 96;
const startTime = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit' });

/** Redrawn only when its own visit or its being chosen changes. */
const ArrivalCard = memo(function ArrivalCard({ entry: { appointment, pet, client }, selected, onSelect }: QueueCardProps<Arrival>) {
  return (
    <WorkflowQueueCard appointmentId={appointment.id} selected={selected} onSelect={onSelect}>
      <span className="workflow-queue-card__time">{startTime.format(new Date(appointment.startsAt))}</span>
      <span className="workflow-queue-card__main">
        <PetNameWithWarning pet={pet} />
        <span>
          {client.firstName} {client.lastName}
        </span>
        <small>{serviceNames(appointment)}</small>
      </span>
      <WorkflowStatus status={appointment.status} />
    </WorkflowQueueCard>
  );
});

export const ArrivalQueuePanel = memo(function ArrivalQueuePanel({ queue, selectedId, onSelect }: ArrivalQueuePanelProps) {
  return (
    <WorkflowQueue
      label="Expected arrivals"
      eyebrow="ARRIVAL QUEUE"
      title="Expected pets"
      queue={queue}
      selectedId={selectedId}
      cardHeight={cardHeight}
      empty={{ title: 'All caught up', line: 'No expected arrivals need check-in.' }}
      renderCard={(arrival) => (
        <ArrivalCard entry={arrival} selected={arrival.appointment.id === selectedId} onSelect={onSelect} />
      )}
    />
  );
});
