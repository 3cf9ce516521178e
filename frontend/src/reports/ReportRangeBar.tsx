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
      <label className="report-range__field">
        <span>From</span>
        <input
          type="date"
          value={days.from}
          max={days.through || undefined}
          onChange={(event) => range.setFrom(event.target.value)}
        />
      </label>
      <label className="report-range__field">
        <span>Through</span>
        <input
          type="date"
          value={days.through}
          min={days.from || undefined}
          onChange={(event) => range.setThrough(event.target.value)}
        />
      </label>
    </div>
  );
}
