import type { ReactNode } from 'react';
import { DateTimeField } from '../components/DateTimeField';
import { RepeatedTimeChoice } from '../components/RepeatedTimeChoice';
import { contactMethodLabels, contactMethods } from '../helpers/contactMethod';
import { WorkflowSection } from '../visits/WorkflowSection';
import { mattingLevels, type CheckInFormValues } from './checkInForm';

interface CheckInFieldsProps {
  form: CheckInFormValues;
  onChange: (change: Partial<CheckInFormValues>) => void;
}


function Field({ id, label, wide, children }: { id: string; label: string; wide?: boolean; children: ReactNode }) {
  return (
    <div className={wide ? 'workflow-field workflow-field--wide' : 'workflow-field'}>
      <label htmlFor={id}>{label}</label>
      {children}
    </div>
  );
}

/** Today's plan and observations, and how to reach the owner. */
export function CheckInFields({ form, onChange }: CheckInFieldsProps) {
  const text = (key: keyof CheckInFormValues) => ({
    id: `checkin-${key}`,
    value: form[key],
    onChange: (event: { target: { value: string } }) => onChange({ [key]: event.target.value }),
  });
  return (
    <>
      <WorkflowSection eyebrow="TODAY’S PLAN" title="Owner request & observations">
        <div className="workflow-fields workflow-fields--two">
          <Field id="checkin-requestedChanges" label="Requested changes" wide>
            <textarea rows={2} placeholder="What would the owner like changed today?" {...text('requestedChanges')} />
          </Field>
          <Field id="checkin-coatCondition" label="Current coat condition">
            <input placeholder="Good, tangled, impacted…" {...text('coatCondition')} />
          </Field>
          <Field id="checkin-matting" label="Matting">
            <select {...text('matting')}>
              <option value="">Not recorded</option>
              {mattingLevels.map((level) => (
                <option key={level} value={level}>
                  {level.charAt(0).toUpperCase() + level.slice(1)}
                </option>
              ))}
            </select>
          </Field>
          <Field id="checkin-skinObservations" label="Skin observations">
            <input placeholder="Visible observations only" {...text('skinObservations')} />
          </Field>
          <Field id="checkin-behavior" label="Behavior at arrival">
            <input placeholder="Calm, anxious, sensitive…" {...text('behavior')} />
          </Field>
          <Field id="checkin-instructions" label="Updated grooming instructions" wide>
            <textarea rows={2} {...text('instructions')} />
          </Field>
        </div>
      </WorkflowSection>
      <WorkflowSection eyebrow="PICKUP & CONTACT" title="Keep the owner reachable">
        <div className="workflow-fields workflow-fields--four">
          <Field id="checkin-expectedPickupAt" label="Expected pickup">
            <DateTimeField
              id="checkin-expectedPickupAt"
              label="Expected pickup"
              required
              value={form.expectedPickupAt}
              onChange={(expectedPickupAt) => onChange({ expectedPickupAt })}
            />
          </Field>
          <Field id="checkin-primaryPhone" label="Primary phone">
            <input type="tel" required {...text('primaryPhone')} />
          </Field>
          <Field id="checkin-alternatePhone" label="Alternate phone">
            <input type="tel" {...text('alternatePhone')} />
          </Field>
          <Field id="checkin-email" label="Email">
            <input type="email" {...text('email')} />
          </Field>
          <Field id="checkin-preferredContactMethod" label="Preferred contact">
            <select {...text('preferredContactMethod')}>
              {contactMethods.map((method) => (
                <option key={method} value={method}>
                  {contactMethodLabels[method]}
                </option>
              ))}
            </select>
          </Field>
        </div>
        {/* Under the row, across it: the question is too long for the pickup's column. */}
        <RepeatedTimeChoice
          value={form.expectedPickupAt}
          showing={form.expectedPickupShowing}
          onChoose={(expectedPickupShowing) => onChange({ expectedPickupShowing })}
        />
      </WorkflowSection>
    </>
  );
}
