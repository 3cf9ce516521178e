import type { ReactNode } from 'react';
import { FormField } from '../components/FormField';

interface WizardFieldProps {
  label: string;
  htmlFor: string;
  required?: boolean;
  wide?: boolean;
  children: ReactNode;
}

/** A labelled control of the setup forms, in the settings form style. */
export function WizardField({ wide = false, ...field }: WizardFieldProps) {
  return <FormField {...field} className={wide ? 'settings-field first-run-field--wide' : 'settings-field'} />;
}
