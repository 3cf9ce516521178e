import { useId, useState, type FormEvent, type ReactNode } from 'react';
import { FormActions } from '../components/FormActions';
import { FormField } from '../components/FormField';
import { contactMethodLabels, contactMethods } from '../helpers/contactMethod';
import { InlineNotice } from '../components/InlineNotice';
import type { Client } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useSubmission } from '../components/useSubmission';
import { clientInput, clientValues, newClientValues, type ClientFormValues } from './clientFormValues';

interface ClientFormProps {
  /** Absent for a new client. */
  client?: Client | undefined;
  shopState: string;
  onSaved: (client: Client) => void;
  onCancel: () => void;
}

type TextKey = Exclude<keyof ClientFormValues, 'preferredContactMethod' | 'accountStatus'>;

/** Creates or edits a client; the repository decides what is missing or wrong. */
export function ClientForm({ client, shopState, onSaved, onCancel }: ClientFormProps) {
  const { repository } = useRepository();
  const id = useId();
  const [values, setValues] = useState(() => (client === undefined ? newClientValues(shopState) : clientValues(client)));
  const { busy, error, submit: run } = useSubmission();
  const set = <K extends keyof ClientFormValues>(key: K, value: ClientFormValues[K]) =>
    setValues((current) => ({ ...current, [key]: value }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const input = clientInput(values);
    void run(async () =>
      onSaved(client === undefined ? await repository.createClient(input) : await repository.updateClient(client.id, input)),
    );
  };

  const text = (key: TextKey, label: string, props: Record<string, unknown> = {}, field: { required?: true; span?: 'full' } = {}) => (
    <FormField label={label} htmlFor={`${id}-${key}`} {...field}>
      <input id={`${id}-${key}`} value={values[key]} onChange={(event) => set(key, event.target.value)} {...props} />
    </FormField>
  );
  const section = (legend: string, children: ReactNode) => (
    <fieldset>
      <legend>{legend}</legend>
      {children}
    </fieldset>
  );

  return (
    <form className="record-form" onSubmit={submit} noValidate>
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {section(
        'Contact',
        <>
          {text('firstName', 'First name', { autoComplete: 'given-name' }, { required: true })}
          {text('lastName', 'Last name', { autoComplete: 'family-name' }, { required: true })}
          {text('preferredName', 'Preferred name', { autoComplete: 'nickname' })}
          {text('primaryPhone', 'Primary phone', { type: 'tel', inputMode: 'tel', autoComplete: 'tel' }, { required: true })}
          {text('alternatePhone', 'Alternate phone', { type: 'tel', inputMode: 'tel' })}
          {text('email', 'Email', { type: 'email' })}
          <FormField label="Preferred contact" htmlFor={`${id}-contact`}>
            <select
              id={`${id}-contact`}
              value={values.preferredContactMethod}
              onChange={(event) => set('preferredContactMethod', event.target.value as ClientFormValues['preferredContactMethod'])}
            >
              {contactMethods.map((method) => (
                <option key={method} value={method}>
                  {contactMethodLabels[method]}
                </option>
              ))}
            </select>
          </FormField>
          {text('emergencyContact', 'Emergency contact')}
        </>,
      )}
      {section(
        'Address',
        <>
          {text('street', 'Street', { autoComplete: 'street-address' }, { span: 'full' })}
          {text('city', 'City')}
          {text('state', 'State', { maxLength: 30 })}
          {text('postalCode', 'ZIP code', { autoComplete: 'postal-code' })}
          {client !== undefined && (
            <FormField label="Account status" htmlFor={`${id}-status`}>
              <select
                id={`${id}-status`}
                value={values.accountStatus}
                onChange={(event) => set('accountStatus', event.target.value as ClientFormValues['accountStatus'])}
              >
                <option value="active">Active</option>
                <option value="do_not_book">Do not book</option>
                <option value="archived">Archived</option>
              </select>
            </FormField>
          )}
        </>,
      )}
      {section(
        'Internal notes',
        <FormField label="Notes for staff" htmlFor={`${id}-notes`} hint="Visible only to shop staff." span="full">
          <textarea
            id={`${id}-notes`}
            rows={4}
            value={values.internalNotes}
            onChange={(event) => set('internalNotes', event.target.value)}
          />
        </FormField>,
      )}
      <FormActions submitLabel={client === undefined ? 'Create client' : 'Save client'} onCancel={onCancel} busy={busy} />
    </form>
  );
}
