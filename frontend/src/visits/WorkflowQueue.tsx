import { CircleCheck } from 'lucide-react';
import type { ReactNode } from 'react';

interface WorkflowQueueProps {
  label: string;
  eyebrow: string;
  title: string;
  count: number;
  /** The bold line and the sentence shown when the queue is empty. */
  empty: { title: string; line: string };
  children: ReactNode;
}

/** A shop-floor queue beside the workspace: header with the count, then its cards or the empty note. */
export function WorkflowQueue({ label, eyebrow, title, count, empty, children }: WorkflowQueueProps) {
  return (
    <aside className="workflow-queue" aria-label={label}>
      <header className="workflow-queue__header">
        <div>
          <p className="panel__eyebrow">{eyebrow}</p>
          <h2>{title}</h2>
        </div>
        <span className="workflow-count-badge">{count}</span>
      </header>
      {count === 0 ? (
        <div className="workflow-empty workflow-empty--compact">
          <CircleCheck size={22} aria-hidden="true" />
          <strong>{empty.title}</strong>
          <p>{empty.line}</p>
        </div>
      ) : (
        <ul className="workflow-queue__list">{children}</ul>
      )}
    </aside>
  );
}

interface WorkflowQueueCardProps {
  selected: boolean;
  onSelect: () => void;
  children: ReactNode;
}

/** One visit in a queue; the chosen one is marked as the current item. */
export function WorkflowQueueCard({ selected, onSelect, children }: WorkflowQueueCardProps) {
  return (
    <li>
      <button
        type="button"
        className={selected ? 'workflow-queue-card workflow-queue-card--selected' : 'workflow-queue-card'}
        aria-current={selected ? 'true' : undefined}
        onClick={onSelect}
      >
        {children}
      </button>
    </li>
  );
}
