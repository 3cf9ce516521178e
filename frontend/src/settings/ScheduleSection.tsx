import { CalendarClock } from 'lucide-react';
import type { FormEvent } from 'react';
import { TimeField } from '../components/TimeField';
import type { BusinessHours } from '../repository/records';
import { SectionSaveButton } from './SectionSaveButton';
import { SettingsCardHeading } from './SettingsCardHeading';
import { checkBusinessHours, weekdayNames } from './settingsChecks';
import type { SettingsPageControls } from './useSettingsPage';

const missingDay: BusinessHours = { open: '', close: '', closed: true };

export function ScheduleSection({ page }: { page: SettingsPageControls }) {
  const hours = page.settings.businessHours;
  const editDay = (weekday: number, changes: Partial<BusinessHours>) => {
    const key = String(weekday);
    page.edit({ businessHours: { ...hours, [key]: { ...(hours[key] ?? missingDay), ...changes } } });
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const problem = checkBusinessHours(hours);
    if (problem !== undefined) return page.showError(problem);
    void page.save({ businessHours: hours }, 'Business hours saved.');
  };

  return (
    <form className="settings-card" noValidate onSubmit={submit}>
      <SettingsCardHeading
        icon={CalendarClock}
        title="Business hours"
        description="The scheduler uses these hours as the shop’s normal working window."
      />
      <div className="business-hours">
        {weekdayNames.map((name, weekday) => {
          const day = hours[String(weekday)] ?? missingDay;
          const id = `settings-hours-${weekday}`;
          return (
            <div key={name} className="business-hours__row" role="group" aria-label={name}>
              <span className="business-hours__day">{name}</span>
              <label className="settings-check-row">
                <input
                  type="checkbox"
                  checked={!day.closed}
                  onChange={(event) => editDay(weekday, { closed: !event.target.checked })}
                />
                Open
              </label>
              <TimeField
                id={`${id}-open`}
                label={`${name} opens`}
                value={day.open}
                disabled={day.closed}
                onChange={(value) => editDay(weekday, { open: value })}
              />
              <span className="business-hours__to">to</span>
              <TimeField
                id={`${id}-close`}
                label={`${name} closes`}
                value={day.close}
                disabled={day.closed}
                onChange={(value) => editDay(weekday, { close: value })}
              />
            </div>
          );
        })}
      </div>
      <SectionSaveButton label="Save business hours" saving={page.saving} showsSaving />
    </form>
  );
}
