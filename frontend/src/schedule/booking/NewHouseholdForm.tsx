import { ArrowRight } from 'lucide-react';
import { useId, useState, type FormEvent } from 'react';
import { FormField } from '../../components/FormField';
import type { Client } from '../../repository/records';
import type { HouseholdForm } from './useNewHousehold';

interface NewHouseholdFormProps {
  /** The client an earlier attempt created: shown, locked, and reused. */
  createdClient?: Client | undefined;
  adding: boolean;
  onAdd: (form: HouseholdForm) => void;
}

const emptyForm: HouseholdForm = { firstName: '', lastName: '', phone: '', petName: '', breed: '' };

const fieldLabels: [keyof HouseholdForm, string][] = [
  ['firstName', 'First name'],
  ['lastName', 'Last name'],
  ['phone', 'Phone'],
  ['petName', 'Pet name'],
  ['breed', 'Breed'],
];

const clientFields = new Set<keyof HouseholdForm>(['firstName', 'lastName', 'phone']);

/** The inline form for a household the shop has not seen: the owner and one pet. */
export function NewHouseholdForm({ createdClient, adding, onAdd }: NewHouseholdFormProps) {
  const idPrefix = useId();
  const [form, setForm] = useState(emptyForm);
  const shown: HouseholdForm =
    createdClient === undefined
      ? form
      : { ...form, firstName: createdClient.firstName, lastName: createdClient.lastName, phone: createdClient.primaryPhone };

  function submit(event: FormEvent) {
    event.preventDefault();
    onAdd(shown);
  }

  return (
    <form className="booking-inline-form" noValidate onSubmit={submit} aria-label="New client and pet">
      {fieldLabels.map(([key, label]) => (
        <FormField key={key} label={label} htmlFor={`${idPrefix}-${key}`} required>
          <input
            id={`${idPrefix}-${key}`}
            value={shown[key]}
            onChange={(event) => setForm({ ...form, [key]: event.target.value })}
            required
            disabled={createdClient !== undefined && clientFields.has(key)}
            {...(key === 'phone' && { type: 'tel', inputMode: 'tel', autoComplete: 'tel' })}
          />
        </FormField>
      ))}
      <button type="submit" className="primary-button booking-inline-form__submit" disabled={adding}>
        <ArrowRight size={15} aria-hidden="true" />
        Add and continue
      </button>
    </form>
  );
}
