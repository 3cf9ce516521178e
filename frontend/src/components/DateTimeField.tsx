import { DateField } from './DateField';
import { TimeField } from './TimeField';
import { useFieldEdit } from './useFieldEdit';

interface DateTimeFieldProps {
  /** The date part's id, for a `<label htmlFor>`. */
  id?: string | undefined;
  /** Names the pair; the parts are "{label} date" and "{label} time". */
  label: string;
  /** `YYYY-MM-DDTHH:MM` on this computer's clock, '' for none, or text that does not make one. */
  value: string;
  /** Receives `YYYY-MM-DDTHH:MM` once both parts read, '' once both are empty, other text otherwise. */
  onChange: (value: string) => void;
  required?: boolean | undefined;
  autoFocus?: boolean | undefined;
  disabled?: boolean | undefined;
}

interface Parts {
  date: string;
  time: string;
}

const localDateTime = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})$/;

function split(value: string): Parts {
  const match = localDateTime.exec(value);
  return match === null ? { date: value, time: '' } : { date: match[1]!, time: match[2]! };
}

const join = ({ date, time }: Parts) => (date === '' && time === '' ? '' : `${date}T${time}`);

/** A date field and a time field side by side, for one moment on the local clock. */
export function DateTimeField({ id, label, value, onChange, required, autoFocus, disabled }: DateTimeFieldProps) {
  const [parts, setParts] = useFieldEdit(value, split);
  const change = (next: Parts) => {
    const handed = join(next);
    setParts(next, handed);
    if (handed !== value) onChange(handed);
  };
  return (
    <span className="date-time-field" role="group" aria-label={label}>
      <DateField
        id={id}
        label={`${label} date`}
        value={parts.date}
        onChange={(date) => change({ ...parts, date })}
        required={required}
        autoFocus={autoFocus}
        disabled={disabled}
      />
      <TimeField label={`${label} time`} value={parts.time} onChange={(time) => change({ ...parts, time })} required={required} disabled={disabled} />
    </span>
  );
}
