import { ArrowRight } from 'lucide-react';

/** A panel header's way to the screen that shows all of it. */
export function PanelLinkButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" className="button button--quiet" onClick={onClick}>
      {label} <ArrowRight size={15} aria-hidden="true" />
    </button>
  );
}
