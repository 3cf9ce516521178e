import type { ReactNode } from 'react';

interface WizardFieldProps {
  label: string;
  htmlFor: string;
  required?: boolean;
  wide?: boolean;
  children: ReactNode;
}

/** A labelled control of the setup forms. */
export function WizardField({ label, htmlFor, required = false, wide = false, children }: WizardFieldProps) {
  return (
    <div className={wide ? 'settings-field first-run-field--wide' : 'settings-field'}>
      <label htmlFor={htmlFor}>
        {label}
        {required && (
          <span className="form-field__required" aria-hidden="true">
            {' *'}
          </span>
        )}
      </label>
      {children}
    </div>
  );
}
