import { CopyButton } from './CopyButton';

export function UnattendedPasswordBox({ password, onHide }: { password: string; onHide(): void }) {
  return (
    <div className="service-admin__revealed" role="group" aria-label="Unattended password for this terminal">
      <p className="service-admin__revealed-title">Unattended password for this terminal</p>
      <div className="support-facts__code-row">
        <code>{password}</code>
        <CopyButton value={password} />
        <button type="button" className="button" onClick={onHide}>
          Hide
        </button>
      </div>
      <p>Record this in your own password manager. It is unique to this terminal.</p>
    </div>
  );
}
