import { ShieldCheck, Users } from 'lucide-react';
import type { FormEvent } from 'react';
import { SettingsActionCard } from './SettingsActionCard';
import { SectionSaveButton } from './SectionSaveButton';
import { SettingsCardHeading } from './SettingsCardHeading';
import type { SettingsTarget } from './settingsTargets';
import type { SettingsPageControls } from './useSettingsPage';

interface StaffSectionProps {
  page: SettingsPageControls;
  onNavigate: (target: SettingsTarget) => void;
}

// The browser's demo answers no sign-in, so a shop that required one would be shut out of its changes.
const demoHasNoSignIn = 'Demo Mode has no staff sign-in, so it cannot require staff login.';

export function StaffSection({ page, onNavigate }: StaffSectionProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const { loginEnabled } = page.settings;
    if (loginEnabled && page.runtimeAdapter.environment === 'demo') return page.showError(demoHasNoSignIn);
    void page.save({ loginEnabled }, 'Staff login preference saved.');
  };

  return (
    <>
      <form className="settings-card" noValidate onSubmit={submit}>
        <SettingsCardHeading
          icon={ShieldCheck}
          title="Staff access"
          description="Optional login can be disabled for single-counter shops."
        />
        <label className="settings-toggle-row">
          <span>
            <strong id="settings-login-label">Require staff login</strong>
            <span className="settings-hint" id="settings-login-hint">
              Staff can use a securely hashed quick-login PIN once configured.
            </span>
          </span>
          <input
            type="checkbox"
            role="switch"
            aria-labelledby="settings-login-label"
            aria-describedby="settings-login-hint"
            checked={page.settings.loginEnabled}
            onChange={(event) => page.edit({ loginEnabled: event.target.checked })}
          />
        </label>
        <SectionSaveButton label="Save login preference" saving={page.saving} />
      </form>
      <SettingsActionCard
        icon={Users}
        title="Staff records and schedules"
        description="Manage roles, grooming availability, breaks, vacations, and temporary overrides."
        actionLabel="Manage staff"
        onAction={() => onNavigate('staff')}
      />
    </>
  );
}
