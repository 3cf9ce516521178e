import { memo } from 'react';
import { serviceNames } from '../visits/visitFacts';
import {
  QueueCardPeople,
  WorkflowQueue,
  WorkflowQueueCard,
  type QueueCardProps,
  type QueuePanelProps,
} from '../visits/WorkflowQueue';
import { WorkflowStatus } from '../visits/WorkflowStatus';
import type { Arrival } from './arrivalQueue';

/** A card's drawn height (88 px) and the gap below it, as workflow.css draws them. */
const cardHeight = 96;
const startTime = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit' });

const ArrivalCard = memo(function ArrivalCard({ entry: { appointment, pet, client }, selected, onSelect }: QueueCardProps<Arrival>) {
  return (
    <WorkflowQueueCard appointmentId={appointment.id} selected={selected} onSelect={onSelect}>
      <span className="workflow-queue-card__time">{startTime.format(new Date(appointment.startsAt))}</span>
      <QueueCardPeople pet={pet} client={client} line={serviceNames(appointment)} />
      <WorkflowStatus status={appointment.status} />
    </WorkflowQueueCard>
  );
});

export const ArrivalQueuePanel = memo(function ArrivalQueuePanel(props: QueuePanelProps<Arrival>) {
  return (
    <WorkflowQueue
      {...props}
      label="Expected arrivals"
      eyebrow="ARRIVAL QUEUE"
      title="Expected pets"
      cardHeight={cardHeight}
      empty={{ title: 'All caught up', line: 'No expected arrivals need check-in.' }}
      Card={ArrivalCard}
    />
  );
});
