import type { ReactNode } from 'react';

interface WorkflowSectionProps {
  eyebrow: string;
  title: string;
  action?: ReactNode;
  children: ReactNode;
}

/** A titled part of a visit form: eyebrow, title, an optional header button, then its fields. */
export function WorkflowSection({ eyebrow, title, action, children }: WorkflowSectionProps) {
  return (
    <section className="workflow-section" aria-label={title}>
      <header className="workflow-section__header">
        <div>
          <p className="panel__eyebrow">{eyebrow}</p>
          <h3>{title}</h3>
        </div>
        {action}
      </header>
      {children}
    </section>
  );
}
