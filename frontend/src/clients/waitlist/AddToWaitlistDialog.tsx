import { useId, useState, type FormEvent } from 'react';
import { DateField } from '../../components/DateField';
import { FormActions } from '../../components/FormActions';
import { FormField } from '../../components/FormField';
import { InlineNotice } from '../../components/InlineNotice';
import { ModalDialog } from '../../components/ModalDialog';
import { TimeField } from '../../components/TimeField';
import { loadAllPages, largestPageSize } from '../../repository/loadAllPages';
import type { Client, Pet } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';
import { useSubmission } from '../../components/useSubmission';
import { clientFullName } from '../../helpers/clientName';
import { newWaitlistValues, toggled, waitlistEntryInput, weekdayNames, type WaitlistEntryValues } from './waitlistEntryValues';

interface AddToWaitlistDialogProps {
  client: Client;
  /** The household's active pets. */
  pets: readonly Pet[];
  onAdded: (pet: Pet) => void;
  onClose: () => void;
}

/** Puts one of the household's pets on the waitlist for the services and times the owner asks for. */
export function AddToWaitlistDialog({ client, pets, onAdded, onClose }: AddToWaitlistDialogProps) {
  const { repository } = useRepository();
  const id = useId();
  const choices = useAsyncData(async () => {
    const [services, staff] = await Promise.all([
      loadAllPages((page) => repository.listServices({ page, pageSize: largestPageSize })),
      repository.listStaff(),
    ]);
    return {
      services: services.filter((service) => service.active),
      groomers: staff.filter((member) => member.active && member.canTakeAppointments),
    };
  }, [repository]);
  const [values, setValues] = useState(() => newWaitlistValues(pets[0]?.id ?? ''));
  const { busy, error, submit: run } = useSubmission();
  const set = <K extends keyof WaitlistEntryValues>(key: K, value: WaitlistEntryValues[K]) =>
    setValues((current) => ({ ...current, [key]: value }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void run(async () => {
      await repository.addWaitlistEntry(waitlistEntryInput(client.id, values));
      onAdded(pets.find((pet) => pet.id === values.petId)!);
    });
  };

  const field = (key: 'priority', label: string, type: string, extra = {}) => (
    <FormField label={label} htmlFor={`${id}-${key}`}>
      <input id={`${id}-${key}`} type={type} value={values[key]} onChange={(event) => set(key, event.target.value)} {...extra} />
    </FormField>
  );
  const typed = (key: 'startTime' | 'endTime' | 'desiredFrom' | 'desiredUntil', label: string, Field: typeof TimeField) => (
    <FormField label={label} htmlFor={`${id}-${key}`}>
      <Field id={`${id}-${key}`} value={values[key]} onChange={(value) => set(key, value)} />
    </FormField>
  );

  return (
    <ModalDialog title="Add to waitlist" eyebrow={clientFullName(client)} onClose={onClose} closable={!busy} className="waitlist-entry-dialog">
      <form className="record-form" onSubmit={submit} noValidate>
        {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
        <fieldset>
          <FormField label="Pet" htmlFor={`${id}-pet`} required>
            <select id={`${id}-pet`} value={values.petId} onChange={(event) => set('petId', event.target.value)}>
              {pets.map((pet) => (
                <option key={pet.id} value={pet.id}>
                  {pet.name}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Preferred groomer" htmlFor={`${id}-groomer`}>
            <select
              id={`${id}-groomer`}
              value={values.preferredGroomerId}
              onChange={(event) => set('preferredGroomerId', event.target.value)}
            >
              <option value="">No preference</option>
              {choices.data?.groomers.map((groomer) => (
                <option key={groomer.id} value={groomer.id}>
                  {groomer.displayName}
                </option>
              ))}
            </select>
          </FormField>
        </fieldset>
        <fieldset className="record-form__choices">
          <legend>
            Services <span className="form-field__required" aria-hidden="true">*</span>
          </legend>
          {choices.error !== undefined && <InlineNotice tone="error">{choices.error}</InlineNotice>}
          {choices.data?.services.map((service) => (
            <label key={service.id} className="record-check">
              <input
                type="checkbox"
                checked={values.serviceIds.includes(service.id)}
                onChange={(event) => set('serviceIds', toggled(values.serviceIds, service.id, event.target.checked))}
              />
              {service.name}
            </label>
          ))}
        </fieldset>
        <fieldset className="record-form__choices record-form__choices--weekdays">
          <legend>Preferred weekdays</legend>
          {weekdayNames.map((name, weekday) => (
            <label key={name} className="record-check">
              <input
                type="checkbox"
                checked={values.weekdays.includes(weekday)}
                onChange={(event) => set('weekdays', toggled(values.weekdays, weekday, event.target.checked))}
              />
              {name}
            </label>
          ))}
        </fieldset>
        <fieldset>
          {typed('startTime', 'Preferred start time', TimeField)}
          {typed('endTime', 'Preferred end time', TimeField)}
          {typed('desiredFrom', 'Desired from', DateField)}
          {typed('desiredUntil', 'Desired until', DateField)}
          {field('priority', 'Priority', 'number', { min: -100, max: 100, step: 1 })}
          <FormField label="Notes" htmlFor={`${id}-notes`} span="full">
            <textarea id={`${id}-notes`} rows={3} value={values.notes} onChange={(event) => set('notes', event.target.value)} />
          </FormField>
        </fieldset>
        <FormActions submitLabel="Add to waitlist" onCancel={onClose} busy={busy} />
      </form>
    </ModalDialog>
  );
}
