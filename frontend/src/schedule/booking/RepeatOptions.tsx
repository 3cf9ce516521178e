import { Repeat } from 'lucide-react';
import { useId } from 'react';
import { FormField } from '../../components/FormField';
import { futureAppointmentLimits, repeatChoices, type BookingSource } from './bookingDraft';

interface RepeatOptionsProps {
  source: BookingSource;
  onSourceChange: (source: BookingSource) => void;
  repeatWeeks: number;
  onRepeatChange: (weeks: number) => void;
  futureAppointments: string;
  onFutureAppointmentsChange: (text: string) => void;
  /** The visit is booked: its type no longer changes, its repeat still may. */
  booked: boolean;
}

/** The kind of visit, and an optional weekly repeat with how many visits follow. */
export function RepeatOptions(props: RepeatOptionsProps) {
  const id = useId();
  return (
    <div className="booking-options">
      <FormField label="Appointment type" htmlFor={`${id}-type`}>
        <select
          id={`${id}-type`}
          value={props.source}
          onChange={(event) => props.onSourceChange(event.target.value as BookingSource)}
          disabled={props.booked}
        >
          <option value="scheduled">Scheduled</option>
          <option value="walk_in">Walk-in</option>
        </select>
      </FormField>
      <div className="form-field form-field--half">
        <label htmlFor={`${id}-repeat`} className="booking-options__repeat">
          <Repeat size={12} aria-hidden="true" />
          Repeat
        </label>
        <select
          id={`${id}-repeat`}
          aria-label="Repeat interval"
          value={props.repeatWeeks}
          onChange={(event) => props.onRepeatChange(Number(event.target.value))}
        >
          <option value={0}>Does not repeat</option>
          {repeatChoices.map((weeks) => (
            <option key={weeks} value={weeks}>
              Every {weeks} weeks
            </option>
          ))}
        </select>
      </div>
      {props.repeatWeeks > 0 && (
        <FormField label="Future appointments" htmlFor={`${id}-future`}>
          <input
            id={`${id}-future`}
            type="number"
            min={futureAppointmentLimits.min}
            max={futureAppointmentLimits.max}
            step={1}
            required
            value={props.futureAppointments}
            onChange={(event) => props.onFutureAppointmentsChange(event.target.value)}
          />
        </FormField>
      )}
    </div>
  );
}
