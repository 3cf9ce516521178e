import type { ReactNode } from 'react';

interface DashboardPanelProps {
  /** Names the panel's heading element, which labels the panel. */
  headingId: string;
  eyebrow: string;
  title: string;
  className?: string;
  /** What stands at the header's right: a link button or a count. */
  aside?: ReactNode;
  children: ReactNode;
}

/** A dashboard card with its eyebrow and title, labelled by the title. */
export function DashboardPanel({ headingId, eyebrow, title, className, aside, children }: DashboardPanelProps) {
  return (
    <section className={`panel${className === undefined ? '' : ` ${className}`}`} aria-labelledby={headingId}>
      <div className="panel__header">
        <div>
          <p className="panel__eyebrow">{eyebrow}</p>
          <h2 id={headingId}>{title}</h2>
        </div>
        {aside}
      </div>
      {children}
    </section>
  );
}

/** An empty panel's one line. */
export function EmptyPanelText({ children }: { children: string }) {
  return <p className="crm-empty-state">{children}</p>;
}
