import { PermissionReason, usePermissionGate } from '../shell/permissionGate';

interface SectionSaveButtonProps {
  label: string;
  saving: boolean;
  /** Whether the button reads "Saving…" while any save of the page runs. */
  showsSaving?: boolean;
}

/** The submit button at the foot of a section's form; every one waits while a save runs, and needs the settings permission. */
export function SectionSaveButton({ label, saving, showsSaving = false }: SectionSaveButtonProps) {
  const gate = usePermissionGate('settings.manage');
  return (
    <>
      <div className="settings-card__actions">
        <button type="submit" className="button button--primary" disabled={saving || gate.refused} aria-describedby={gate.describedBy}>
          {saving && showsSaving ? 'Saving…' : label}
        </button>
      </div>
      <PermissionReason gate={gate} />
    </>
  );
}
