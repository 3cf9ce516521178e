import type { InputHTMLAttributes } from 'react';

type MoneyInputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'onChange'> & {
  label: string;
  onChange: (text: string) => void;
};

/** A dollar amount typed as text, with its "$" in front and its name for screen readers. */
export function MoneyInput({ label, onChange, className, ...rest }: MoneyInputProps) {
  return (
    <span className={`money-input${className ? ` ${className}` : ''}`}>
      <span aria-hidden="true">$</span>
      <input type="text" inputMode="decimal" aria-label={label} onChange={(event) => onChange(event.target.value)} {...rest} />
    </span>
  );
}
