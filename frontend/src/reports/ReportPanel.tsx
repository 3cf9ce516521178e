import type { ReactNode } from 'react';

interface ReportPanelProps {
  eyebrow: string;
  title: string;
  aside?: ReactNode;
  className?: string;
  children: ReactNode;
}

/** A titled panel of the reports grid. */
export function ReportPanel({ eyebrow, title, aside, className, children }: ReportPanelProps) {
  return (
    <section className={`panel report-panel ${className ?? ''}`} aria-label={title}>
      <header className="panel__header">
        <div>
          <p className="panel__eyebrow">{eyebrow}</p>
          <h2>{title}</h2>
        </div>
        {aside}
      </header>
      <div className="report-panel__body">{children}</div>
    </section>
  );
}
