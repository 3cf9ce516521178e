import { AlertTriangle } from 'lucide-react';
import { DrawerPanel } from '../components/DrawerPanel';
import type { Service } from '../repository/records';

interface DeactivateServiceDrawerProps {
  service: Service;
  busy: boolean;
  onConfirm: () => void;
  onClose: () => void;
}

/** Asks before a service leaves the booking choices; its history keeps the name and price. */
export function DeactivateServiceDrawer({ service, busy, onConfirm, onClose }: DeactivateServiceDrawerProps) {
  return (
    <DrawerPanel
      title={`Deactivate ${service.name}?`}
      eyebrow="KEEP APPOINTMENT HISTORY"
      description="Existing appointment and transaction records will keep their service name and price."
      onClose={onClose}
      closable={!busy}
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
          <button type="button" className="crm-button crm-button--danger" disabled={busy} onClick={onConfirm}>
            Deactivate service
          </button>
        </footer>
      </div>
    </DrawerPanel>
  );
}
