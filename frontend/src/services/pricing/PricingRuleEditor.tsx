import { useId, useState, type FormEvent } from 'react';
import { FormActions } from '../../components/FormActions';
import { FormField } from '../../components/FormField';
import { InlineNotice } from '../../components/InlineNotice';
import { ModalDialog } from '../../components/ModalDialog';
import { useSubmission } from '../../components/useSubmission';
import { formatCents } from '../../helpers/money';
import type { PricingRule, Service } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { difficulties, difficultyLabel, petSizes } from './ruleChoices';
import { ruleSaveFailed } from './ruleFailureSentence';
import { blankRuleForm, readRuleForm, ruleFormFrom, type RuleField, type RuleFieldErrors, type RuleFormValues } from './ruleForm';
import { RuleNumberField } from './RuleNumberField';
import { ServiceOptions } from './ServiceOptions';
import { useOfferedGroomers } from './useOfferedGroomers';

export interface PricingRuleEditorProps {
  /** The rule to edit; undefined for a new rule. */
  rule: PricingRule | undefined;
  /** The services a rule can be written for: the active ones. */
  services: Service[];
  onSaved: (added: boolean) => void;
  onClose: () => void;
}

/** The number boxes, in the order the editor shows them. */
const numberFields: ReadonlyArray<{
  field: Exclude<RuleField, 'serviceId'>;
  label: string;
  keypad: 'decimal' | 'numeric';
  placeholder?: string | undefined;
}> = [
  { field: 'priceChange', label: 'Price change ($)', keypad: 'decimal', placeholder: '0.00' },
  { field: 'durationChange', label: 'Duration change (minutes)', keypad: 'numeric', placeholder: '0' },
  { field: 'minimumAdditionalMinutes', label: 'Minimum additional minutes', keypad: 'numeric', placeholder: 'Optional' },
  { field: 'priority', label: 'Priority (higher wins)', keypad: 'numeric' },
];

function serviceChoiceLabel(service: Service): string {
  return [service.name, formatCents(service.defaultPriceCents), `${service.defaultDurationMinutes} min`].join(' · ');
}

/** Adds or edits one pricing rule in a dialog; nothing is sent while a number does not read. */
export function PricingRuleEditor({ rule, services, onSaved, onClose }: PricingRuleEditorProps) {
  const { repository } = useRepository();
  const [values, setValues] = useState<RuleFormValues>(() => (rule === undefined ? blankRuleForm() : ruleFormFrom(rule)));
  const [fieldErrors, setFieldErrors] = useState<RuleFieldErrors>({});
  // The dialog closes once the rule is stored, so the button stays held until then.
  const { busy: saving, error, setError, submit } = useSubmission(ruleSaveFailed, { keepAfterSuccess: true });
  const groomers = useOfferedGroomers(rule?.groomerId ?? undefined);
  const idPrefix = useId();
  const idOf = (field: keyof RuleFormValues) => `${idPrefix}-${field}`;

  const set = (field: Exclude<keyof RuleFormValues, 'active'>) => (value: string) =>
    setValues((current) => ({ ...current, [field]: value }));
  const change = (field: Exclude<keyof RuleFormValues, 'active'>) => (event: { target: { value: string } }) =>
    set(field)(event.target.value);
  const serviceError = fieldErrors.serviceId;

  async function save(event: FormEvent) {
    event.preventDefault();
    setError(undefined);
    const reading = readRuleForm(values, rule?.id);
    if ('errors' in reading) {
      setFieldErrors(reading.errors);
      return;
    }
    setFieldErrors({});
    await submit(async () => {
      await repository.savePricingRule(reading.input);
      onSaved(rule === undefined);
    });
  }

  return (
    <ModalDialog
      title={rule === undefined ? 'Add pricing rule' : 'Edit pricing rule'}
      onClose={onClose}
      closable={!saving}
      className="pricing-rule-editor"
    >
      <form className="pricing-rule-form" noValidate onSubmit={save}>
        <div className="pricing-rule-form__fields">
          <FormField
            label="Service"
            htmlFor={idOf('serviceId')}
            required
            span="full"
            {...(serviceError === undefined ? {} : { error: serviceError })}
          >
            <select
              id={idOf('serviceId')}
              value={values.serviceId}
              onChange={change('serviceId')}
              required
              autoFocus
              aria-invalid={serviceError !== undefined}
              aria-describedby={serviceError === undefined ? undefined : `${idOf('serviceId')}-message`}
            >
              <option value="">Choose a service…</option>
              <ServiceOptions services={services} label={serviceChoiceLabel} />
            </select>
          </FormField>
          <FormField label="Rule name" htmlFor={idOf('name')} span="full">
            <input id={idOf('name')} value={values.name} onChange={change('name')} placeholder="Large breed adjustment" />
          </FormField>
          <FormField label="Pet size" htmlFor={idOf('petSize')}>
            <select id={idOf('petSize')} value={values.petSize} onChange={change('petSize')}>
              <option value="">Any size</option>
              {petSizes.map((size) => (
                <option key={size} value={size}>
                  {size}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Species" htmlFor={idOf('species')}>
            <input id={idOf('species')} value={values.species} onChange={change('species')} placeholder="dog, cat…" />
          </FormField>
          <FormField label="Breed (partial match)" htmlFor={idOf('breed')}>
            <input id={idOf('breed')} value={values.breed} onChange={change('breed')} placeholder="Poodle" />
          </FormField>
          <FormField label="Coat condition (partial match)" htmlFor={idOf('coatCondition')}>
            <input
              id={idOf('coatCondition')}
              value={values.coatCondition}
              onChange={change('coatCondition')}
              placeholder="matted"
            />
          </FormField>
          <FormField label="Difficulty" htmlFor={idOf('difficulty')}>
            <select id={idOf('difficulty')} value={values.difficulty} onChange={change('difficulty')}>
              <option value="">Any difficulty</option>
              {difficulties.map((difficulty) => (
                <option key={difficulty} value={difficulty}>
                  {difficultyLabel(difficulty)}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Groomer" htmlFor={idOf('groomerId')}>
            <select id={idOf('groomerId')} value={values.groomerId} onChange={change('groomerId')}>
              <option value="">Any groomer</option>
              {groomers.map((member) => (
                <option key={member.id} value={member.id}>
                  {member.displayName}
                </option>
              ))}
            </select>
          </FormField>
          {numberFields.map(({ field, label, keypad, placeholder }) => (
            <RuleNumberField
              key={field}
              id={idOf(field)}
              label={label}
              value={values[field]}
              error={fieldErrors[field]}
              keypad={keypad}
              placeholder={placeholder}
              onChange={set(field)}
            />
          ))}
          <label className="pricing-rule-form__check">
            <input
              type="checkbox"
              checked={values.active}
              onChange={(event) => setValues((current) => ({ ...current, active: event.target.checked }))}
            />
            Active
          </label>
        </div>
        {error !== undefined && (
          <div className="pricing-rule-form__error">
            <InlineNotice tone="error">{error}</InlineNotice>
          </div>
        )}
        <FormActions submitLabel="Save rule" onCancel={onClose} busy={saving} placement="dialog" />
      </form>
    </ModalDialog>
  );
}
