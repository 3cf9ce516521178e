import { useId, useState, type FormEvent } from 'react';
import { DrawerPanel } from '../components/DrawerPanel';
import { FormActions } from '../components/FormActions';
import { FormField } from '../components/FormField';
import { InlineNotice } from '../components/InlineNotice';
import { useSubmission } from '../components/useSubmission';
import type { Service } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import {
  categorySuggestions,
  initialServiceForm,
  readServiceForm,
  type ServiceFormErrors,
  type ServiceFormValues,
} from './serviceForm';
import { saveFailedSentence } from '../helpers/failureSentence';

interface ServiceFormDrawerProps {
  /** The service being edited; none for a new one. */
  service?: Service | undefined;
  onSaved: (service: Service) => void;
  onClose: () => void;
}

/** FormField takes an error only when there is one. */
const fieldError = (error: string | undefined) => (error === undefined ? {} : { error });

export function ServiceFormDrawer({ service, onSaved, onClose }: ServiceFormDrawerProps) {
  const { repository } = useRepository();
  const [values, setValues] = useState<ServiceFormValues>(() => initialServiceForm(service));
  const [errors, setErrors] = useState<ServiceFormErrors>({});
  // The drawer closes once the service is stored, so the button stays held until then.
  const { busy, error: formError, setError: setFormError, submit: store } = useSubmission(saveFailedSentence, { keepAfterSuccess: true });
  const id = useId();
  const edit = (change: Partial<ServiceFormValues>) => setValues((current) => ({ ...current, ...change }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setFormError(undefined);
    const reading = readServiceForm(values, service?.active ?? true);
    setErrors('errors' in reading ? reading.errors : {});
    if ('errors' in reading) return;
    await store(async () =>
      onSaved(
        service === undefined
          ? await repository.createService(reading.input)
          : await repository.updateService(service.id, reading.input),
      ),
    );
  };

  const field = (name: string) => `${id}-${name}`;
  return (
    <DrawerPanel
      title={service === undefined ? 'New service' : `Edit ${service.name === '' ? 'service' : service.name}`}
      eyebrow="SERVICE CATALOG"
      description="Defaults speed up booking and can still be adjusted for an individual visit."
      onClose={onClose}
    >
      <form className="service-form" noValidate onSubmit={submit}>
        <div className="service-form__fields">
          <FormField label="Service name" htmlFor={field('name')} required span="full">
            <input id={field('name')} value={values.name} onChange={(event) => edit({ name: event.target.value })} />
          </FormField>
          <FormField label="Category" htmlFor={field('category')} required>
            <input
              id={field('category')}
              list={field('categories')}
              value={values.category}
              onChange={(event) => edit({ category: event.target.value })}
            />
            <datalist id={field('categories')}>
              {categorySuggestions.map((category) => (
                <option key={category} value={category} />
              ))}
            </datalist>
          </FormField>
          <FormField label="Default duration (minutes)" htmlFor={field('duration')} required {...fieldError(errors.duration)}>
            <input
              id={field('duration')}
              type="number"
              min={1}
              max={1440}
              step={1}
              value={values.duration}
              aria-invalid={errors.duration !== undefined}
              aria-describedby={errors.duration === undefined ? undefined : `${field('duration')}-message`}
              onChange={(event) => edit({ duration: event.target.value })}
            />
          </FormField>
          <FormField
            label="Default price"
            htmlFor={field('price')}
            required
            hint="Enter dollars, for example 72.00."
            {...fieldError(errors.price)}
          >
            <span className="money-input">
              <span aria-hidden="true">$</span>
              <input
                id={field('price')}
                inputMode="decimal"
                value={values.price}
                aria-invalid={errors.price !== undefined}
                aria-describedby={`${field('price')}-message`}
                onChange={(event) => edit({ price: event.target.value })}
              />
            </span>
          </FormField>
          <label className="service-form__check">
            <input
              type="checkbox"
              checked={values.taxable}
              onChange={(event) => edit({ taxable: event.target.checked })}
            />
            Taxable service
          </label>
          <FormField label="Description" htmlFor={field('description')} span="full">
            <textarea
              id={field('description')}
              rows={4}
              value={values.description}
              onChange={(event) => edit({ description: event.target.value })}
            />
          </FormField>
        </div>
        {formError !== undefined && <InlineNotice tone="error">{formError}</InlineNotice>}
        <FormActions
          submitLabel={service === undefined ? 'Create service' : 'Save service'}
          busy={busy}
          onCancel={onClose}
        />
      </form>
    </DrawerPanel>
  );
}
