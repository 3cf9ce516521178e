import { readTimeText, showTime } from '../helpers/timeText';
import { TypedField, type FieldKind, type TypedFieldProps } from './TypedField';

const timeKind: FieldKind = { read: readTimeText, show: showTime, placeholder: 'h:mm AM', inputMode: 'text', size: 9 };

/** A time of day typed as "0900", "9:00", "9am" or "17:30"; the screen gets `HH:MM`. */
export function TimeField(props: TypedFieldProps) {
  return <TypedField kind={timeKind} {...props} />;
}
