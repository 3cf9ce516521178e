import { TimeField } from '../../components/TimeField';
import type { BusinessHours, WeeklyBusinessHours } from '../../repository/records';
import { weekdayNames } from '../wizardModel';

interface HoursStepProps {
  hours: WeeklyBusinessHours;
  onChange: (hours: WeeklyBusinessHours) => void;
}

export function HoursStep({ hours, onChange }: HoursStepProps) {
  const change = (weekday: string, day: BusinessHours) => onChange({ ...hours, [weekday]: day });
  return (
    <div className="business-hours first-run-hours">
      {weekdayNames.map((name, index) => {
        const weekday = String(index);
        const day = hours[weekday] ?? { open: '09:00', close: '17:00', closed: true };
        const time = (field: 'open' | 'close', label: string) => (
          <TimeField
            label={label}
            value={day[field]}
            disabled={day.closed}
            onChange={(value) => change(weekday, { ...day, [field]: value })}
          />
        );
        return (
          <div key={weekday} className="first-run-hours__row" role="group" aria-label={name}>
            <span className="first-run-hours__day">{name}</span>
            <label className="first-run-check">
              <input type="checkbox" checked={!day.closed} onChange={(event) => change(weekday, { ...day, closed: !event.target.checked })} />
              Open
            </label>
            {time('open', `${name} opens`)}
            <span className="first-run-hours__to">to</span>
            {time('close', `${name} closes`)}
          </div>
        );
      })}
    </div>
  );
}
