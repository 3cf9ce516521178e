import { Receipt } from 'lucide-react';

export function EmptyWorkspace() {
  return (
    <div className="workflow-workspace workflow-empty">
      <Receipt size={28} aria-hidden="true" />
      <strong>Select a pet for checkout</strong>
      <p>Pets appear here after grooming is complete and they are ready for pickup.</p>
    </div>
  );
}
