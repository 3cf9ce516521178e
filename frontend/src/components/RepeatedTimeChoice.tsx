import { useId } from 'react';
import { readLocalDateTime, repeatedIn, type Showing } from '../helpers/localDateTime';
import './typedField.css';

interface RepeatedTimeChoiceProps {
  /** The typed date and time (`YYYY-MM-DDTHH:MM` on this computer's clock); the choice shows only when that time happens twice. */
  value: string;
  /** The showing chosen; none until the person picks one. */
  showing: Showing | undefined;
  onChoose: (showing: Showing) => void;
  disabled?: boolean | undefined;
}

const showings: readonly Showing[] = ['first', 'second'];

/**
 * Goes beside every typed date and time that becomes an instant. The night the
 * clock goes back, a typed time happens twice: the question and one choice per
 * showing ("1:30 AM EDT", "1:30 AM EST"), so no visit lands an
 * hour away from the one meant.
 */
export function RepeatedTimeChoice({ value, showing, onChoose, disabled }: RepeatedTimeChoiceProps) {
  const name = useId();
  const repeated = repeatedIn(readLocalDateTime(value));
  if (repeated === undefined) return null;
  return (
    <div className="repeated-time-choice">
      <fieldset disabled={disabled}>
        <legend>{repeated.question}</legend>
        {showings.map((each) => (
          <label key={each} className="repeated-time-choice__option">
            <input type="radio" name={name} checked={showing === each} onChange={() => onChoose(each)} />
            {repeated[each].label}
          </label>
        ))}
      </fieldset>
    </div>
  );
}
