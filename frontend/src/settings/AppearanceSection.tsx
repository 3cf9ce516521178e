import { Monitor, Moon, Palette, Sun, type LucideIcon } from 'lucide-react';
import type { FormEvent } from 'react';
import type { AppearanceMode } from '../repository/records';
import { SectionSaveButton } from './SectionSaveButton';
import { SettingsCardHeading } from './SettingsCardHeading';
import type { SettingsPageControls } from './useSettingsPage';

const choices: ReadonlyArray<{ mode: AppearanceMode; label: string; icon: LucideIcon }> = [
  { mode: 'system', label: 'Follow computer', icon: Monitor },
  { mode: 'light', label: 'Light', icon: Sun },
  { mode: 'dark', label: 'Dark', icon: Moon },
];

export function AppearanceSection({ page }: { page: SettingsPageControls }) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void page.save({ appearance: page.settings.appearance }, 'Appearance preference saved.');
  };

  return (
    <form className="settings-card" noValidate onSubmit={submit}>
      <SettingsCardHeading
        icon={Palette}
        title="Appearance"
        description="Choose a comfortable, high-contrast view for the front desk."
      />
      <div className="appearance-options" role="radiogroup" aria-label="Appearance mode">
        {choices.map(({ mode, label, icon: Icon }) => (
          <label key={mode} className={page.settings.appearance === mode ? 'appearance-option selected' : 'appearance-option'}>
            <input
              type="radio"
              name="settings-appearance"
              value={mode}
              checked={page.settings.appearance === mode}
              onChange={() => page.edit({ appearance: mode })}
            />
            <Icon size={20} aria-hidden="true" />
            <span>{label}</span>
          </label>
        ))}
      </div>
      <SectionSaveButton label="Save appearance" saving={page.saving} />
    </form>
  );
}
