import { TriangleAlert } from 'lucide-react';

/** A pet's first active warning, shown wherever the pet is. */
export function WarningLabel({ label }: { label: string | undefined }) {
  if (label === undefined) return null;
  return (
    <span className="warning-label">
      <TriangleAlert size={9} aria-hidden="true" /> {label}
    </span>
  );
}
