import { readDateText, showDate } from '../helpers/dateText';
import { TypedField, type FieldKind, type TypedFieldProps } from './TypedField';

const dateKind: FieldKind = { read: readDateText, show: showDate, placeholder: 'MM/DD/YYYY', inputMode: 'numeric', size: 11 };

/** A calendar date typed as "12/17/2026", "2026-12-17" or "12172026"; the screen gets `YYYY-MM-DD`. */
export function DateField(props: TypedFieldProps) {
  return <TypedField kind={dateKind} {...props} />;
}
