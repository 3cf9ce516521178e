import { Plus } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import './recordLayout.css';

interface RecordScreenProps {
  eyebrow: string;
  title: string;
  line: string;
  newLabel: string;
  onNew: () => void;
  /** The workspace's name, e.g. "Client records". */
  workspaceLabel: string;
  browser: ReactNode;
  children: ReactNode;
}

/** A record screen: its heading with the create button, then the result browser beside the detail column. */
export function RecordScreen({ eyebrow, title, line, newLabel, onNew, workspaceLabel, browser, children }: RecordScreenProps) {
  return (
    <div className="record-screen">
      <header className="page-heading">
        <div>
          <p className="page-eyebrow">{eyebrow}</p>
          <h1>{title}</h1>
          <p className="page-heading__line">{line}</p>
        </div>
        <button type="button" className="button button--primary" onClick={onNew}>
          <Plus size={16} aria-hidden="true" /> {newLabel}
        </button>
      </header>
      <div className="record-workspace" role="region" aria-label={workspaceLabel}>
        {browser}
        <div className="record-detail">{children}</div>
      </div>
    </div>
  );
}

/** The detail column with nothing selected. */
export function EmptyRecordPrompt({ title, line }: { title: string; line: string }) {
  return (
    <div className="record-empty">
      <strong>{title}</strong>
      <p>{line}</p>
    </div>
  );
}

interface RecordPanelProps {
  eyebrow: string;
  title: string;
  /** A count or a button at the right of the header. */
  aside?: ReactNode;
  children: ReactNode;
}

/** A titled card of a record. */
export function RecordPanel({ eyebrow, title, aside, children }: RecordPanelProps) {
  const headingId = useId();
  return (
    <section className="panel panel--compact record-panel" aria-labelledby={headingId}>
      <header className="panel__header">
        <div>
          <p className="panel__eyebrow">{eyebrow}</p>
          <h2 id={headingId}>{title}</h2>
        </div>
        {aside}
      </header>
      <div className="record-panel__body">{children}</div>
    </section>
  );
}

/** A strip of labelled figures, such as a client's totals. */
export function FigureStrip({ label, figures }: { label: string; figures: ReadonlyArray<[string, string]> }) {
  return (
    <dl className="figure-strip" aria-label={label}>
      {figures.map(([name, value]) => (
        <div key={name}>
          <dt>{name}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

/** Label and value pairs of a rail card. */
export function DetailList({ items }: { items: ReadonlyArray<[string, string]> }) {
  return (
    <dl className="detail-list">
      {items.map(([name, value]) => (
        <div key={name}>
          <dt>{name}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
