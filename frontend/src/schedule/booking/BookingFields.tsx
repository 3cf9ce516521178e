import { useId } from 'react';
import { FormField } from '../../components/FormField';
import { formatCents } from '../../helpers/money';
import { durationChoices, type OfferedGroomer } from './bookingDraft';

interface BookingFieldsProps {
  groomers: readonly OfferedGroomer[];
  groomerId: string;
  onGroomerChange: (groomerId: string) => void;
  durationMinutes: number;
  onDurationChange: (minutes: number) => void;
  estimatedPriceCents: number;
  disabled: boolean;
}

/** Who grooms, for how long, and what the visit is expected to cost. */
export function BookingFields(props: BookingFieldsProps) {
  const id = useId();
  return (
    <div className="booking-fields">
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
