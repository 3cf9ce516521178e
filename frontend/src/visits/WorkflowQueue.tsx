import { CircleCheck } from 'lucide-react';
import type { ComponentType, ReactNode } from 'react';
import { TruncatedText } from '../components/TruncatedText';
import { WindowedList } from '../components/WindowedList';
import type { Appointment, Client, Pet } from '../repository/records';
import { PetNameWithWarning } from './WorkflowParts';
import { clientFullName } from '../helpers/clientName';

/** What a shop-floor screen hands its queue: every entry, the chosen visit and how to choose one. */
export interface QueuePanelProps<T> {
  queue: readonly T[];
  selectedId: string | undefined;
  onSelect: (appointmentId: string) => void;
}

/** What a queue's card is drawn from; memoised cards redraw only when these change. */
export interface QueueCardProps<T> {
  entry: T;
  selected: boolean;
  onSelect: (appointmentId: string) => void;
}

interface WorkflowQueueProps<T extends { appointment: Appointment }> extends QueuePanelProps<T> {
  label: string;
  eyebrow: string;
  title: string;
  /** A card's height with the gap below it, as the queue's style sheet draws it. */
  cardHeight: number;
  /** The bold line and the sentence shown when the queue is empty. */
  empty: { title: string; line: string };
  /** Draws one entry; only the cards in view are drawn. */
  Card: ComponentType<QueueCardProps<T>>;
}

const appointmentIdOf = (entry: { appointment: Appointment }) => entry.appointment.id;

/** A shop-floor queue beside the workspace: header with the full count, then its cards or the empty note. */
export function WorkflowQueue<T extends { appointment: Appointment }>({
  label,
  eyebrow,
  title,
  queue,
  selectedId,
  onSelect,
  cardHeight,
  empty,
  Card,
}: WorkflowQueueProps<T>) {
  return (
    <aside className="workflow-queue" aria-label={label}>
      <header className="workflow-queue__header">
        <div>
          <p className="panel__eyebrow">{eyebrow}</p>
          <h2>{title}</h2>
        </div>
        <span className="workflow-count-badge">{queue.length}</span>
      </header>
      {queue.length === 0 ? (
        <div className="workflow-empty workflow-empty--compact">
          <CircleCheck size={22} aria-hidden="true" />
          <strong>{empty.title}</strong>
          <p>{empty.line}</p>
        </div>
      ) : (
        <WindowedList
          items={queue}
          itemKey={appointmentIdOf}
          rowHeight={cardHeight}
          className="workflow-queue__list rings-inside"
          revealIndex={queue.findIndex((entry) => entry.appointment.id === selectedId)}
          renderItem={(entry) => <Card entry={entry} selected={entry.appointment.id === selectedId} onSelect={onSelect} />}
        />
      )}
    </aside>
  );
}

interface WorkflowQueueCardProps {
  appointmentId: string;
  selected: boolean;
  onSelect: (appointmentId: string) => void;
  children: ReactNode;
}

/** One visit in a queue; the chosen one is marked as the current item. */
export function WorkflowQueueCard({ appointmentId, selected, onSelect, children }: WorkflowQueueCardProps) {
  return (
    <button
      type="button"
      className={selected ? 'workflow-queue-card workflow-queue-card--selected' : 'workflow-queue-card'}
      aria-current={selected ? 'true' : undefined}
      data-record-id={appointmentId}
      onClick={() => onSelect(appointmentId)}
    >
      {children}
    </button>
  );
}

/** A queue card's middle: the pet (with its warning mark), the client, and one line about the visit. */
export function QueueCardPeople({ pet, client, line }: { pet: Pet; client: Client; line: string }) {
  return (
    <span className="workflow-queue-card__main">
      <PetNameWithWarning pet={pet} />
      <TruncatedText text={clientFullName(client)} />
      <TruncatedText as="small" text={line} />
    </span>
  );
}
