import { CalendarClock } from 'lucide-react';
import type { FormEvent } from 'react';
import { automaticBackupState } from './automaticBackupState';
import { maximumGenerations, minimumGenerations } from './backupRules';
import { PermissionReason, usePermissionGate } from '../../shell/permissionGate';
import { SettingsCardHeading } from '../SettingsCardHeading';
import type { PreferenceState } from './useBackupPreferences';

const scheduleChoices: ReadonlyArray<[value: string, label: string]> = [
  ['daily', 'Daily'],
  ['on_exit', 'On exit'],
  ['daily_and_on_exit', 'Daily + on exit'],
  ['disabled', 'Disabled'],
];

interface AutomaticBackupsCardProps {
  environment: 'native' | 'demo';
  schedule: string;
  generationsText: string;
  preferenceState: PreferenceState;
  /** Another backup action runs: the save waits for it. */
  busy: boolean;
  saving: boolean;
  onScheduleChange: (schedule: string) => void;
  onGenerationsChange: (text: string) => void;
  onSave: () => void;
}

/** The automatic-backup schedule and how many generations to keep, with what they mean right now. */
export function AutomaticBackupsCard({
  environment,
  schedule,
  generationsText,
  preferenceState,
  busy,
  saving,
  onScheduleChange,
  onGenerationsChange,
  onSave,
}: AutomaticBackupsCardProps) {
  const saveGate = usePermissionGate('settings.manage');
  const badge = automaticBackupState(preferenceState, environment, schedule, generationsText);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSave();
  };
  return (
    <section className="settings-card backup-schedule" aria-labelledby="backup-schedule-title">
      <SettingsCardHeading
        icon={CalendarClock}
        title="Automatic backups"
        description="Choose when Tolvane protects your business data."
        headingId="backup-schedule-title"
      />
      <div className={`backup-state backup-state--${badge.tone}`}>
        <strong>{badge.title}</strong>
        <span>{badge.detail}</span>
      </div>
      {/* The card checks the generations itself, so the browser's own bubbles stay out of the way. */}
      <form noValidate onSubmit={submit}>
        <div className="settings-form-grid">
          <div className="settings-field">
            <label htmlFor="backup-schedule">Automatic schedule</label>
            <select id="backup-schedule" value={schedule} onChange={(event) => onScheduleChange(event.target.value)}>
              {scheduleChoices.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </div>
          <div className="settings-field">
            <label htmlFor="backup-generations">Historical generations to keep</label>
            <input
              id="backup-generations"
              type="number"
              min={minimumGenerations}
              max={maximumGenerations}
              step={1}
              value={generationsText}
              onChange={(event) => onGenerationsChange(event.target.value)}
            />
          </div>
        </div>
        <div className="settings-card__actions">
          <button type="submit" className="button button--primary" disabled={busy || saveGate.refused} aria-describedby={saveGate.describedBy}>
            {saving ? 'Saving…' : 'Save backup preferences'}
          </button>
        </div>
        <PermissionReason gate={saveGate} />
      </form>
    </section>
  );
}
