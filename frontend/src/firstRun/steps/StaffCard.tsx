import { ReadOnlyCheckbox } from '../../components/ReadOnlyCheckbox';
import type { StaffRole } from '../../repository/records';
import { WizardField } from '../WizardField';
import { type StaffDraft, takesAppointments } from '../wizardModel';

const roles: ReadonlyArray<readonly [StaffRole, string]> = [
  ['owner_admin', 'Owner / Admin'],
  ['receptionist', 'Receptionist'],
  ['groomer', 'Groomer'],
];

interface StaffCardProps {
  row: StaffDraft;
  number: number;
  removable: boolean;
  focusFirstName: boolean;
  onChange: (row: StaffDraft) => void;
  onRemove: () => void;
}

type StaffText = 'firstName' | 'lastName' | 'displayName';

export function StaffCard({ row, number, removable, focusFirstName, onChange, onRemove }: StaffCardProps) {
  const id = (field: string) => `${row.key}-${field}`;
  const text = (key: StaffText, label: string, placeholder?: string) => (
    <WizardField label={label} htmlFor={id(key)}>
      <input
        id={id(key)}
        autoFocus={key === 'firstName' && focusFirstName}
        value={row[key]}
        placeholder={placeholder}
        onChange={(event) => onChange({ ...row, [key]: event.target.value })}
      />
    </WizardField>
  );
  return (
    <fieldset className="first-run-record">
      <legend className="first-run-record__title">Staff member {number}</legend>
      {removable && (
        <button type="button" className="button button--danger-quiet first-run-record__remove" onClick={onRemove}>
          Remove
        </button>
      )}
      <div className="first-run-form-grid">
        {text('firstName', 'First name')}
        {text('lastName', 'Last name')}
        {text('displayName', 'Display name', 'Defaults to full name')}
        <WizardField label="Role" htmlFor={id('role')}>
          <select id={id('role')} value={row.role} onChange={(event) => onChange({ ...row, role: event.target.value as StaffRole })}>
            {roles.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </WizardField>
      </div>
      <label className="first-run-check first-run-record__lane">
        <ReadOnlyCheckbox checked={takesAppointments(row.role)} describedBy={id('lane-hint')} />
        Show a groomer lane for this staff member
      </label>
      <p id={id('lane-hint')} className="first-run-hint">
        Set by the role: owners and groomers get a lane, receptionists do not.
      </p>
    </fieldset>
  );
}
