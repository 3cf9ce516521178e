import { longestIntervalWeeks, suggestedIntervals } from './proposal';
import type { RebookingForm } from './useRebookingForm';

/** The common grooming intervals, and any other number of weeks typed in. */
export function CadencePicker({ form }: { form: RebookingForm }) {
  return (
    <div className="rebooking-cadence" role="group" aria-label="Common grooming intervals">
      <span className="rebooking-cadence__label">Suggested interval</span>
      {suggestedIntervals.map((weeks) => (
        <button
          key={weeks}
          type="button"
          className={form.interval === weeks ? 'active' : undefined}
          aria-pressed={form.interval === weeks}
          onClick={() => form.pickSuggested(weeks)}
        >
          {weeks} wk
        </button>
      ))}
      <label className="sr-only" htmlFor="rebooking-custom-interval">
        Custom interval in weeks
      </label>
      <input
        id="rebooking-custom-interval"
        type="number"
        min={1}
        max={longestIntervalWeeks}
        step={1}
        placeholder="Custom"
        value={form.customInterval}
        onChange={(event) => form.typeCustomInterval(event.target.value)}
      />
    </div>
  );
}
