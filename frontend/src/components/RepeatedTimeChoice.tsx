import { useId } from 'react';
import type { RepeatedClockTime, Showing } from '../helpers/localDateTime';
import './typedField.css';

interface RepeatedTimeChoiceProps {
  repeated: RepeatedClockTime;
  /** The showing chosen; none until the person picks one. */
  showing: Showing | undefined;
  onChoose: (showing: Showing) => void;
  disabled?: boolean | undefined;
}

const showings: readonly Showing[] = ['first', 'second'];

/**
 * The night the clock goes back, a typed time happens twice: the question and
 * one choice per showing ("1:30 AM EDT", "1:30 AM EST"), so no visit lands an
 * hour away from the one meant.
 */
export function RepeatedTimeChoice({ repeated, showing, onChoose, disabled }: RepeatedTimeChoiceProps) {
  const name = useId();
  return (
    <fieldset className="repeated-time-choice" disabled={disabled}>
      <legend>{repeated.question}</legend>
      {showings.map((each) => (
        <label key={each} className="repeated-time-choice__option">
          <input type="radio" name={name} checked={showing === each} onChange={() => onChoose(each)} />
          {repeated[each].label}
        </label>
      ))}
    </fieldset>
  );
}
