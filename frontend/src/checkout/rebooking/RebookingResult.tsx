import { CalendarCheck } from 'lucide-react';
import { formatShortDateTime } from '../../helpers/dates';
import type { RebookingResult as Result } from './useRebookingForm';

/** What was booked: one visit, or a series with its cadence. */
export function RebookingResult({ result, petName }: { result: Result; petName: string }) {
  const first = result.appointments[0];
  const last = result.appointments[result.appointments.length - 1];
  const title =
    result.appointments.length === 1 ? `${petName} is rebooked` : `${result.appointments.length} visits booked for ${petName}`;
  return (
    <section className="rebooking-complete" aria-labelledby="rebooking-complete-title">
      <CalendarCheck size={26} aria-hidden="true" />
      <div>
        <p className="panel__eyebrow">NEXT VISIT SAVED</p>
        <h2 id="rebooking-complete-title">{title}</h2>
        {first !== undefined && (
          <p>
            {formatShortDateTime(first.startsAt)}
            {last !== undefined && last.id !== first.id && ` through ${formatShortDateTime(last.startsAt)}`}
          </p>
        )}
        {result.rule !== undefined && (
          <span className="workflow-status workflow-status--confirmed">Every {result.rule.intervalWeeks} weeks</span>
        )}
      </div>
    </section>
  );
}
