import { FormField } from '../../components/FormField';

interface RuleNumberFieldProps {
  id: string;
  label: string;
  value: string;
  error: string | undefined;
  keypad: 'decimal' | 'numeric';
  placeholder: string | undefined;
  onChange: (value: string) => void;
}

/**
 * A number box of the rule editor. It is a text box with a number keypad, so
 * what the shop typed stays visible and a text that does not read is refused
 * with its error instead of being emptied by the browser.
 */
export function RuleNumberField({ id, label, value, error, keypad, placeholder, onChange }: RuleNumberFieldProps) {
  return (
    <FormField label={label} htmlFor={id} {...(error === undefined ? {} : { error })}>
      <input
        id={id}
        value={value}
        inputMode={keypad}
        placeholder={placeholder}
        aria-invalid={error !== undefined}
        aria-describedby={error === undefined ? undefined : `${id}-message`}
        onChange={(event) => onChange(event.target.value)}
      />
    </FormField>
  );
}
