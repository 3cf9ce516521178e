import { useId, useState, type FormEvent } from 'react';
import { useSubmission } from '../components/useSubmission';
import { DrawerPanel } from '../components/DrawerPanel';
import { FormActions } from '../components/FormActions';
import { FormField } from '../components/FormField';
import { InlineNotice } from '../components/InlineNotice';
import type { PetWarningInput, WarningSeverity, WarningType } from '../repository/records';
import { warningTypeLabel, warningTypes } from './warningTypes';

interface WarningFormProps {
  petName: string;
  onAdd: (input: PetWarningInput) => Promise<void>;
  onClose: () => void;
}

/** Adds a warning that follows the pet through booking, check-in, grooming and checkout. */
export function WarningForm({ petName, onAdd, onClose }: WarningFormProps) {
  const id = useId();
  const [input, setInput] = useState<PetWarningInput>({
    type: 'special_handling',
    severity: 'important',
    label: warningTypeLabel('special_handling'),
    details: '',
  });
  const { busy, error, submit: run } = useSubmission();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void run(() => onAdd(input));
  };

  return (
    <DrawerPanel
      title={`Add warning for ${petName}`}
      eyebrow="VISIBLE THROUGHOUT THE VISIT"
      description="Warnings appear during booking, check-in, grooming, and checkout."
      onClose={onClose}
    >
      <form className="record-form" onSubmit={submit} noValidate>
        {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
        <fieldset>
          <FormField label="Warning type" htmlFor={`${id}-type`} required>
            <select
              id={`${id}-type`}
              value={input.type}
              onChange={(event) => {
                const type = event.target.value as WarningType;
                setInput({ ...input, type, label: warningTypeLabel(type) });
              }}
            >
              {warningTypes.map(([type, label]) => (
                <option key={type} value={type}>
                  {label}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Severity" htmlFor={`${id}-severity`} required>
            <select
              id={`${id}-severity`}
              value={input.severity}
              onChange={(event) => setInput({ ...input, severity: event.target.value as WarningSeverity })}
            >
              <option value="notice">Notice</option>
              <option value="important">Important</option>
              <option value="critical">Critical</option>
            </select>
          </FormField>
          <FormField label="Visible label" htmlFor={`${id}-label`} required span="full">
            <input id={`${id}-label`} required value={input.label} onChange={(event) => setInput({ ...input, label: event.target.value })} />
          </FormField>
          <FormField label="Handling details" htmlFor={`${id}-details`} span="full">
            <textarea
              id={`${id}-details`}
              rows={4}
              value={input.details ?? ''}
              onChange={(event) => setInput({ ...input, details: event.target.value })}
            />
          </FormField>
        </fieldset>
        <FormActions submitLabel="Add warning" onCancel={onClose} busy={busy} />
      </form>
    </DrawerPanel>
  );
}
