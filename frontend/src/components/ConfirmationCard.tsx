import { AlertTriangle } from 'lucide-react';
import type { ReactNode } from 'react';
import { ModalDialog } from './ModalDialog';

export interface ConfirmationCardProps {
  title: string;
  /** What the action removes or changes, in the shop's words. */
  children: ReactNode;
  confirmLabel: string;
  /** The safe choice; it holds the focus when the card opens. */
  cancelLabel?: string;
  /** While true both buttons are disabled, the card cannot be dismissed and the action button reads busyLabel. */
  busy?: boolean;
  busyLabel?: string;
  /** The failure of the last attempt, shown in the card so the user can retry or keep. */
  error?: string;
  onConfirm: () => void;
  onCancel: () => void;
}

/**
 * Asks before a destructive step, on the page itself. The safe choice comes
 * first and takes the focus, so Enter or Escape never destroys anything.
 */
export function ConfirmationCard({
  title,
  children,
  confirmLabel,
  cancelLabel = 'Cancel',
  busy = false,
  busyLabel = 'Working…',
  error,
  onConfirm,
  onCancel,
}: ConfirmationCardProps) {
  return (
    <ModalDialog
      title={title}
      icon={<AlertTriangle size={20} aria-hidden="true" />}
      closable={!busy}
      onClose={onCancel}
      className="confirmation-card"
      error={error}
    >
      <div className="confirmation-card__body">{children}</div>
      <footer className="modal-panel__footer">
        <button type="button" className="secondary-button" onClick={onCancel} disabled={busy} autoFocus>
          {cancelLabel}
        </button>
        <button type="button" className="danger-button" onClick={onConfirm} disabled={busy}>
          {busy ? busyLabel : confirmLabel}
        </button>
      </footer>
    </ModalDialog>
  );
}
