import { useHoldDialogOpen } from './useDialog';

interface FormActionsProps {
  submitLabel: string;
  onCancel: () => void;
  busy?: boolean;
  /** False while the form cannot be sent yet. */
  canSubmit?: boolean;
  /** A drawer's sticky footer, or a modal dialog's. */
  placement?: 'drawer' | 'dialog';
}

/**
 * A form's footer: Cancel, and the submit button that reads "Saving…" while
 * busy. Neither works while saving, and the dialog around the form stays open
 * until the save ends, as Cancel does.
 */
export function FormActions({ submitLabel, onCancel, busy = false, canSubmit = true, placement = 'drawer' }: FormActionsProps) {
  useHoldDialogOpen(busy);
  return (
    <footer className={placement === 'dialog' ? 'modal-panel__footer' : 'form-actions'}>
      <button type="button" className="text-button" onClick={onCancel} disabled={busy}>
        Cancel
      </button>
      <button type="submit" className="primary-button" disabled={!canSubmit || busy}>
        {busy ? 'Saving…' : submitLabel}
      </button>
    </footer>
  );
}
