import { useEffect, useId, useState, type FormEvent, type ReactNode } from 'react';
import { DateField } from '../components/DateField';
import { FormActions } from '../components/FormActions';
import { FormField } from '../components/FormField';
import { InlineNotice } from '../components/InlineNotice';
import { useSubmission } from '../components/useSubmission';
import { clientFullName } from '../helpers/clientName';
import { unnamedVaccineExpiration } from '../helpers/vaccination';
import type { Pet } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { OwnerPicker } from './OwnerPicker';
import { lockedOnceSet, newPetValues, petInput, petValues, type PetFormValues, type PetTextKey } from './petFormValues';
import { usePetFormLists } from './usePetFormLists';

interface PetFormProps {
  pet?: Pet | undefined;
  onSaved: (pet: Pet) => void;
  onCancel: () => void;
}

const keptOnceSet = 'Once recorded, this can be changed but not cleared.';

/** A choice the pet keeps after it was switched off says so. */
const choiceName = (name: string, active: boolean) => (active ? name : `${name} (inactive)`);

/** Creates or edits a pet; the owner is chosen from a client search. */
export function PetForm({ pet, onSaved, onCancel }: PetFormProps) {
  const { repository } = useRepository();
  const id = useId();
  const lists = usePetFormLists(pet);
  const locked = lockedOnceSet(pet);
  const [values, setValues] = useState(() => (pet === undefined ? newPetValues() : petValues(pet)));
  const [ownerText, setOwnerText] = useState('');
  const [vaccineError, setVaccineError] = useState<string>();
  const { busy, error, setError, submit: run } = useSubmission();
  const set = <K extends keyof PetFormValues>(key: K, value: PetFormValues[K]) => setValues((current) => ({ ...current, [key]: value }));

  // An existing pet's owner shows by name once it is read.
  const owner = lists?.owner;
  useEffect(() => {
    if (owner !== undefined) setOwnerText(clientFullName(owner));
  }, [owner]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (values.clientId === '') {
      setError('Choose the pet’s owner from the search results.');
      return;
    }
    const unnamed = unnamedVaccineExpiration(values.vaccineInformation, values.vaccineExpiration);
    setVaccineError(unnamed);
    if (unnamed !== undefined) return;
    const input = petInput(values, pet);
    void run(async () => onSaved(pet === undefined ? await repository.createPet(input) : await repository.updatePet(pet.id, input)));
  };

  const fieldId = (key: string) => `${id}-${key}`;
  const text = (key: PetTextKey | 'name' | 'breed', label: string, extra: { span?: 'full'; required?: true; type?: string } = {}) => (
    <FormField label={label} htmlFor={fieldId(key)} {...(extra.span ? { span: extra.span } : {})} {...(extra.required ? { required: true } : {})}>
      <input id={fieldId(key)} type={extra.type ?? 'text'} value={values[key]} onChange={(event) => set(key, event.target.value)} />
    </FormField>
  );
  const area = (key: PetTextKey, label: string, rows: number) => (
    <FormField label={label} htmlFor={fieldId(key)} span="full">
      <textarea id={fieldId(key)} rows={rows} value={values[key]} onChange={(event) => set(key, event.target.value)} />
    </FormField>
  );
  const section = (legend: string, children: ReactNode) => (
    <fieldset>
      <legend>{legend}</legend>
      {children}
    </fieldset>
  );
  const keptHint = (isLocked: boolean) => (isLocked ? { hint: keptOnceSet } : {});

  return (
    <form className="record-form pet-form" onSubmit={submit} noValidate>
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {section(
        'Identity',
        <>
          <FormField
            label="Owner"
            htmlFor={fieldId('owner')}
            required
            span="full"
            hint={values.clientId !== '' ? 'Owner selected' : 'Search by client name or phone, then choose a result.'}
          >
            <OwnerPicker
              inputId={fieldId('owner')}
              text={ownerText}
              ownerChosen={values.clientId !== ''}
              onType={(typed) => {
                setOwnerText(typed);
                set('clientId', '');
              }}
              onChoose={(client) => {
                set('clientId', client.id);
                setOwnerText(clientFullName(client));
              }}
            />
          </FormField>
          {text('name', 'Pet name', { required: true })}
          <FormField label="Species" htmlFor={fieldId('species')} required>
            <select id={fieldId('species')} value={values.species} onChange={(event) => set('species', event.target.value as PetFormValues['species'])}>
              <option value="dog">Dog</option>
              <option value="cat">Cat</option>
              <option value="other">Other</option>
            </select>
          </FormField>
          {text('breed', 'Breed', { required: true })}
          <FormField label="Sex" htmlFor={fieldId('sex')}>
            <select id={fieldId('sex')} value={values.sex} onChange={(event) => set('sex', event.target.value as PetFormValues['sex'])}>
              <option value="unknown">Unknown</option>
              <option value="female">Female</option>
              <option value="male">Male</option>
            </select>
          </FormField>
          <FormField label="Spayed / neutered" htmlFor={fieldId('spayed')} {...keptHint(locked.spayedNeutered)}>
            <select
              id={fieldId('spayed')}
              value={values.spayedNeutered}
              onChange={(event) => set('spayedNeutered', event.target.value as PetFormValues['spayedNeutered'])}
            >
              {!locked.spayedNeutered && <option value="">Unknown</option>}
              <option value="true">Yes</option>
              <option value="false">No</option>
            </select>
          </FormField>
          <FormField label="Birthday" htmlFor={fieldId('birthday')}>
            <DateField id={fieldId('birthday')} value={values.birthday} onChange={(birthday) => set('birthday', birthday)} />
          </FormField>
          <FormField label="Approximate age" htmlFor={fieldId('age')}>
            <input
              id={fieldId('age')}
              type="number"
              min={0}
              max={100}
              value={values.approximateAgeYears}
              onChange={(event) => set('approximateAgeYears', event.target.value)}
            />
          </FormField>
          <FormField label="Weight (lb)" htmlFor={fieldId('weight')} {...keptHint(locked.weightLbs)}>
            <input
              id={fieldId('weight')}
              type="number"
              min={0.1}
              step={0.1}
              value={values.weightLbs}
              onChange={(event) => set('weightLbs', event.target.value)}
            />
          </FormField>
          {text('primaryColor', 'Primary color')}
          {text('secondaryColor', 'Secondary color')}
          {text('coatType', 'Coat type')}
          {text('coatCondition', 'Coat condition')}
          <label className="record-check">
            <input type="checkbox" checked={values.mixedBreed} onChange={(event) => set('mixedBreed', event.target.checked)} />
            Mixed breed
          </label>
        </>,
      )}
      {section(
        'Health information entered by staff',
        <>
          <p className="pet-form__line">
            Tolvane stores owner-provided information; it does not provide medical advice or diagnosis.
          </p>
          {text('veterinarian', 'Veterinarian')}
          <FormField label="Veterinarian phone" htmlFor={fieldId('veterinarianPhone')}>
            <input
              id={fieldId('veterinarianPhone')}
              type="tel"
              inputMode="tel"
              value={values.veterinarianPhone}
              onChange={(event) => set('veterinarianPhone', event.target.value)}
            />
          </FormField>
          {text('vaccineInformation', 'Vaccine information', { span: 'full' })}
          <FormField
            label="Vaccine expiration"
            htmlFor={fieldId('vaccineExpiration')}
            {...(vaccineError !== undefined ? { error: vaccineError } : {})}
          >
            <DateField
              id={fieldId('vaccineExpiration')}
              aria-invalid={vaccineError !== undefined}
              aria-describedby={vaccineError !== undefined ? `${fieldId('vaccineExpiration')}-message` : undefined}
              value={values.vaccineExpiration}
              onChange={(expiration) => set('vaccineExpiration', expiration)}
            />
          </FormField>
          {text('allergies', 'Allergies')}
          {area('medications', 'Medications', 2)}
          {area('medicalNotes', 'Medical notes', 3)}
          {area('behavioralNotes', 'Behavioral notes', 3)}
          {area('handlingInstructions', 'Handling instructions', 3)}
        </>,
      )}
      {section(
        'Grooming preferences',
        <>
          <FormField label="Preferred groomer" htmlFor={fieldId('groomer')} {...keptHint(locked.preferredGroomerId)}>
            <select id={fieldId('groomer')} value={values.preferredGroomerId} onChange={(event) => set('preferredGroomerId', event.target.value)}>
              {!locked.preferredGroomerId && <option value="">No preference</option>}
              {lists?.groomers.map((groomer) => (
                <option key={groomer.id} value={groomer.id}>
                  {choiceName(groomer.displayName, groomer.active)}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Typical service" htmlFor={fieldId('service')} {...keptHint(locked.typicalServiceId)}>
            <select id={fieldId('service')} value={values.typicalServiceId} onChange={(event) => set('typicalServiceId', event.target.value)}>
              {!locked.typicalServiceId && <option value="">Not set</option>}
              {lists?.services.map((service) => (
                <option key={service.id} value={service.id}>
                  {choiceName(service.name, service.active)}
                </option>
              ))}
            </select>
          </FormField>
          {text('haircutStyle', 'Haircut / style', { span: 'full' })}
          {text('bladeInformation', 'Blade information')}
          {text('guardInformation', 'Guard information')}
          {text('shampooPreference', 'Shampoo preference', { span: 'full' })}
          {area('groomingPreferences', 'Grooming preferences', 3)}
          {area('specialInstructions', 'Special instructions', 3)}
          {area('internalNotes', 'Internal notes', 3)}
        </>,
      )}
      <FormActions submitLabel={pet === undefined ? 'Create pet' : 'Save pet'} onCancel={onCancel} busy={busy} />
    </form>
  );
}
