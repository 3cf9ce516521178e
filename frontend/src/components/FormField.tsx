import type { ReactNode } from 'react';

interface FormFieldProps {
  label: string;
  htmlFor: string;
  required?: boolean;
  hint?: string;
  error?: string;
  span?: 'half' | 'full';
  /** Replaces the field's own layout classes, for forms styled as settings cards. */
  className?: string;
  children: ReactNode;
}

/** A labelled control with its error, or else its hint, in a line under it. */
export function FormField({ label, htmlFor, required = false, hint, error, span = 'half', className, children }: FormFieldProps) {
  const message = error ?? hint;
  return (
    <div className={className ?? `form-field form-field--${span}`}>
      <label htmlFor={htmlFor}>
        {label}
        {required && (
          <span className="form-field__required" aria-hidden="true">
            {' *'}
          </span>
        )}
      </label>
      {children}
      {message !== undefined && (
        <p id={`${htmlFor}-message`} className={error !== undefined ? 'form-field__error' : 'form-field__hint'}>
          {message}
        </p>
      )}
    </div>
  );
}
