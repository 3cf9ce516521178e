import { AlertTriangle } from 'lucide-react';
import { DrawerPanel } from '../components/DrawerPanel';
import type { Service } from '../repository/records';

interface DeactivateServiceDrawerProps {
  service: Service;
  busy: boolean;
  /** Why the last deactivation was refused. */
  error: string | undefined;
  onConfirm: () => void;
  onClose: () => void;
}

/** Asks before a service leaves the booking choices; its history keeps the name and price. */
export function DeactivateServiceDrawer({ service, busy, error, onConfirm, onClose }: DeactivateServiceDrawerProps) {
  return (
    <DrawerPanel
      title={`Deactivate ${service.name}?`}
      eyebrow="KEEP APPOINTMENT HISTORY"
      description="Existing appointment and transaction records will keep their service name and price."
      onClose={onClose}
      closable={!busy}
      error={error}
    >
      <div className="service-deactivate">
        <p className="service-deactivate__card">
          <AlertTriangle size={18} aria-hidden="true" />
          This service will no longer appear in normal booking choices. It can be reactivated later.
        </p>
        <footer className="form-actions">
          <button type="button" className="text-button" onClick={onClose} disabled={busy} autoFocus>
            Keep active
          </button>
          <button type="button" className="button button--danger" disabled={busy} onClick={onConfirm}>
            Deactivate service
          </button>
        </footer>
      </div>
    </DrawerPanel>
  );
}
