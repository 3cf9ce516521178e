import { useId, useState, type FormEvent } from 'react';
import { FormActions } from '../components/FormActions';
import { FormField } from '../components/FormField';
import { InlineNotice } from '../components/InlineNotice';
import { ModalDialog } from '../components/ModalDialog';
import { ReadOnlyCheckbox } from '../components/ReadOnlyCheckbox';
import { useSubmission } from '../components/useSubmission';
import { takesAppointments } from '../helpers/staffRoles';
import type { Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { roleLabel } from '../shell/staffSession';
import { initialStaffEditor, staffInput, staffRoles, type StaffEditorValues } from './staffEditor';
import { staffSaveFailed } from './staffFailure';

interface StaffEditorProps {
  /** The member being edited; none for a new one. */
  member?: Staff | undefined;
  onSaved: (sentence: string) => void;
  onClose: () => void;
}

export function StaffEditor({ member, onSaved, onClose }: StaffEditorProps) {
  const { repository } = useRepository();
  const [values, setValues] = useState<StaffEditorValues>(() => initialStaffEditor(member));
  // The dialog closes once the member is stored, so the button stays held until then.
  const { busy, error, submit: store } = useSubmission(staffSaveFailed, { keepAfterSuccess: true });
  const id = useId();
  const field = (name: string) => `${id}-${name}`;
  const edit = (change: Partial<StaffEditorValues>) => setValues((current) => ({ ...current, ...change }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const input = staffInput(values);
    await store(async () => {
      if (member === undefined) await repository.createStaff(input);
      else await repository.updateStaff(member.id, input);
      onSaved(member === undefined ? `${input.displayName} joined the team.` : `${input.displayName} was updated.`);
    });
  };

  return (
    <ModalDialog
      title={member === undefined ? 'Add staff member' : 'Edit staff member'}
      className="staff-modal"
      closable={!busy}
      onClose={onClose}
    >
      <form className="staff-form" noValidate onSubmit={submit}>
        <div className="staff-form__fields">
          <FormField label="First name" required htmlFor={field('first')}>
            <input
              id={field('first')}
              required
              autoFocus
              value={values.firstName}
              onChange={(event) => edit({ firstName: event.target.value })}
            />
          </FormField>
          <FormField label="Last name" htmlFor={field('last')}>
            <input id={field('last')} value={values.lastName} onChange={(event) => edit({ lastName: event.target.value })} />
          </FormField>
          <FormField label="Display name" htmlFor={field('display')}>
            <input
              id={field('display')}
              placeholder={values.firstName || 'How the name appears on the schedule'}
              value={values.displayName}
              onChange={(event) => edit({ displayName: event.target.value })}
            />
          </FormField>
          <FormField label="Role" htmlFor={field('role')}>
            <select
              id={field('role')}
              value={values.role}
              onChange={(event) => edit({ role: event.target.value as StaffEditorValues['role'] })}
            >
              {staffRoles.map((role) => (
                <option key={role} value={role}>
                  {roleLabel(role)}
                </option>
              ))}
            </select>
          </FormField>
          <FormField label="Phone" htmlFor={field('phone')}>
            <input id={field('phone')} type="tel" value={values.phone} onChange={(event) => edit({ phone: event.target.value })} />
          </FormField>
          <FormField label="Email" htmlFor={field('email')}>
            <input id={field('email')} type="email" value={values.email} onChange={(event) => edit({ email: event.target.value })} />
          </FormField>
          <FormField label="Schedule color" htmlFor={field('color')}>
            <input id={field('color')} type="color" value={values.color} onChange={(event) => edit({ color: event.target.value })} />
          </FormField>
        </div>
        <label className="staff-form__check">
          <ReadOnlyCheckbox checked={takesAppointments(values.role)} describedBy={field('lane')} />
          <span>
            Takes grooming appointments
            <small id={field('lane')}>Shows this person in groomer lanes when booking.</small>
          </span>
        </label>
        {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
        <FormActions
          submitLabel={member === undefined ? 'Add staff member' : 'Save changes'}
          onCancel={onClose}
          busy={busy}
          placement="dialog"
        />
      </form>
    </ModalDialog>
  );
}
