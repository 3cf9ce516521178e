import { Plus } from 'lucide-react';

export function AddRowButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <div className="first-run-toolbar">
      <button type="button" className="button first-run-add" onClick={onClick}>
        <Plus size={15} aria-hidden="true" />
        {label}
      </button>
    </div>
  );
}
