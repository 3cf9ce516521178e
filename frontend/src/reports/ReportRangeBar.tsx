import { DateField } from '../components/DateField';
import type { ReportPreset } from './reportRange';
import type { ReportRangeState } from './useReportRange';

const presets: Array<[ReportPreset, string]> = [
  ['today', 'Today'],
  ['week', 'This week'],
  ['month', 'This month'],
  ['custom', 'Custom'],
];

export function ReportRangeBar({ range }: { range: ReportRangeState }) {
  const { preset, days } = range;
  return (
    <div className="report-range" role="group" aria-label="Report date range">
      <div className="segmented-control">
        {presets.map(([value, label]) => (
          <button
            key={value}
            type="button"
            className={preset === value ? 'active' : undefined}
            aria-pressed={preset === value}
            onClick={() => range.choosePreset(value)}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="report-range__field">
        <label htmlFor="report-range-from">From</label>
        <DateField id="report-range-from" value={days.from} onChange={range.setFrom} />
      </div>
      <div className="report-range__field">
        <label htmlFor="report-range-through">Through</label>
        <DateField id="report-range-through" value={days.through} onChange={range.setThrough} />
      </div>
    </div>
  );
}
