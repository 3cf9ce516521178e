import type { ReactNode } from 'react';

/** Label and value rows in a definition list. */
export function SupportFacts({ facts, narrowLabels = false }: { facts: Array<[label: string, value: ReactNode]>; narrowLabels?: boolean }) {
  return (
    <dl className={`support-facts${narrowLabels ? ' support-facts--console' : ''}`}>
      {facts.map(([label, value]) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
