import { ShieldAlert } from 'lucide-react';
import type { ReactNode } from 'react';
import type { PetWarning } from '../repository/records';

interface PetWarningStripProps {
  title: string;
  warnings: readonly PetWarning[];
  children?: ReactNode;
}

/** The pet's active warnings, each label in capitals over its details. */
export function PetWarningStrip({ title, warnings, children }: PetWarningStripProps) {
  return (
    <section className="workflow-warnings" aria-label="Important pet warnings">
      <p className="workflow-warnings__title">
        <ShieldAlert size={16} aria-hidden="true" /> {title}
      </p>
      <ul className="workflow-warnings__list">
        {warnings.map((warning) => (
          <li key={warning.id} className={`workflow-warning workflow-warning--${warning.severity}`}>
            <strong>{warning.label.toUpperCase()}</strong>
            {warning.details && <small>{warning.details}</small>}
          </li>
        ))}
      </ul>
      {children}
    </section>
  );
}
