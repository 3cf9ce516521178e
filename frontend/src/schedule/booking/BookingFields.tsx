import { useId } from 'react';
import { DateTimeField } from '../../components/DateTimeField';
import { FormField } from '../../components/FormField';
import { RepeatedTimeChoice } from '../../components/RepeatedTimeChoice';
import type { Showing } from '../../helpers/localDateTime';
import { formatCents } from '../../helpers/money';
import { durationChoices, type OfferedGroomer } from './bookingDraft';

interface BookingFieldsProps {
  /** `YYYY-MM-DDTHH:MM` on this computer's clock, as the date-and-time field hands it. */
  start: string;
  onStartChange: (value: string) => void;
  /** Which showing of the start is meant, the night the clock goes back and shows it twice. */
  startShowing: Showing | undefined;
  onStartShowingChange: (showing: Showing) => void;
  groomers: readonly OfferedGroomer[];
  groomerId: string;
  onGroomerChange: (groomerId: string) => void;
  durationMinutes: number;
  onDurationChange: (minutes: number) => void;
  estimatedPriceCents: number;
  disabled: boolean;
}

/** When the visit starts, who grooms, for how long, and what it is expected to cost. */
export function BookingFields(props: BookingFieldsProps) {
  const id = useId();
  return (
    <div className="booking-fields">
      <FormField label="Start" htmlFor={`${id}-start`} span="full">
        <DateTimeField id={`${id}-start`} label="Start" value={props.start} onChange={props.onStartChange} required disabled={props.disabled} />
        <RepeatedTimeChoice value={props.start} showing={props.startShowing} onChoose={props.onStartShowingChange} disabled={props.disabled} />
      </FormField>
      <FormField label="Groomer" htmlFor={`${id}-groomer`}>
        <select
          id={`${id}-groomer`}
          value={props.groomerId}
          onChange={(event) => props.onGroomerChange(event.target.value)}
          disabled={props.disabled}
        >
          {props.groomers.length === 0 && <option value="">No groomer</option>}
          {props.groomers.map((groomer) => (
            <option key={groomer.id} value={groomer.id}>
              {groomer.displayName}
            </option>
          ))}
        </select>
      </FormField>
      <FormField label="Duration" htmlFor={`${id}-duration`}>
        <select
          id={`${id}-duration`}
          value={props.durationMinutes}
          onChange={(event) => props.onDurationChange(Number(event.target.value))}
          disabled={props.disabled}
        >
          {durationChoices.map((minutes) => (
            <option key={minutes} value={minutes}>
              {minutes} minutes
            </option>
          ))}
        </select>
      </FormField>
      <FormField label="Estimated price" htmlFor={`${id}-estimate`}>
        <output id={`${id}-estimate`} className="booking-fields__estimate">
          {formatCents(props.estimatedPriceCents)}
        </output>
      </FormField>
    </div>
  );
}
