interface FormActionsProps {
  submitLabel: string;
  onCancel: () => void;
  busy?: boolean;
}

/** The sticky footer of a drawer form: Cancel, and the submit button that reads "Saving…" while busy. */
export function FormActions({ submitLabel, onCancel, busy = false }: FormActionsProps) {
  return (
    <footer className="form-actions">
      <button type="button" className="text-button" onClick={onCancel}>
        Cancel
      </button>
      <button type="submit" className="primary-button" disabled={busy}>
        {busy ? 'Saving…' : submitLabel}
      </button>
    </footer>
  );
}
