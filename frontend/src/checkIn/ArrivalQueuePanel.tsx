import { memo } from 'react';
import { serviceNames } from '../visits/visitFacts';
import { PetNameWithWarning } from '../visits/WorkflowParts';
import { WorkflowQueue, WorkflowQueueCard } from '../visits/WorkflowQueue';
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
    <WorkflowQueue
      label="Expected arrivals"
      eyebrow="ARRIVAL QUEUE"
      title="Expected pets"
      count={queue.length}
      empty={{ title: 'All caught up', line: 'No expected arrivals need check-in.' }}
    >
      {queue.map(({ appointment, pet, client }) => (
        <WorkflowQueueCard key={appointment.id} selected={appointment.id === selectedId} onSelect={() => onSelect(appointment.id)}>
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
      ))}
    </WorkflowQueue>
  );
});
