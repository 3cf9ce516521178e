import type { BackupSchedule } from '../wizardModel';
import { WizardField } from '../WizardField';

const schedules: ReadonlyArray<readonly [BackupSchedule, string, string]> = [
  ['daily', 'Daily', 'Create one automatic backup each day.'],
  ['on_exit', 'On exit', 'Protect data whenever Tolvane closes normally.'],
  ['daily_and_on_exit', 'Daily + on exit', 'Recommended protection for a busy front desk.'],
  ['disabled', 'Disabled', 'Use manual backups only.'],
];

interface BackupsStepProps {
  schedule: BackupSchedule;
  retention: string;
  demoAdapter: boolean;
  onScheduleChange: (schedule: BackupSchedule) => void;
  onRetentionChange: (retention: string) => void;
}

export function BackupsStep({ schedule, retention, demoAdapter, onScheduleChange, onRetentionChange }: BackupsStepProps) {
  return (
    <div className="first-run-backups">
      <fieldset className="first-run-choice-grid">
        <legend className="sr-only">Automatic backups</legend>
        {schedules.map(([value, title, description]) => (
          <label key={value} className={value === schedule ? 'first-run-choice selected' : 'first-run-choice'}>
            <input
              type="radio"
              name="first-run-backup-schedule"
              value={value}
              checked={value === schedule}
              aria-labelledby={`first-run-schedule-${value}`}
              aria-describedby={`first-run-schedule-${value}-text`}
              onChange={() => onScheduleChange(value)}
            />
            <span id={`first-run-schedule-${value}`} className="first-run-choice__title">
              {title}
            </span>
            <span id={`first-run-schedule-${value}-text`} className="first-run-choice__text">
              {description}
            </span>
          </label>
        ))}
      </fieldset>
      <div className="first-run-retention">
        <WizardField label="Historical generations to keep" htmlFor="first-run-retention">
          <input
            id="first-run-retention"
            type="number"
            inputMode="numeric"
            min={2}
            max={365}
            value={retention}
            onChange={(event) => onRetentionChange(event.target.value)}
          />
        </WizardField>
      </div>
      {demoAdapter && (
        <p className="settings-notice settings-notice--info">
          This demo adapter records your choice for review but does not schedule automatic backups.
        </p>
      )}
    </div>
  );
}
