import { useId, useState, type FormEvent } from 'react';
import { FormActions } from '../components/FormActions';
import { FormField } from '../components/FormField';
import { InlineNotice } from '../components/InlineNotice';
import { ModalDialog } from '../components/ModalDialog';
import { useSubmission } from '../components/useSubmission';
import { repeatDiffers } from './credentialRules';
import { staffSaveFailed } from './staffFailure';

export interface StaffSecretDialogProps {
  title: string;
  hint: string;
  fieldLabel: string;
  repeatLabel: string;
  mismatch: string;
  submitLabel: string;
  /** The keypad shown on touch screens. */
  inputMode?: 'numeric';
  /** What a field keeps of what is typed. */
  keep?: (typed: string) => string;
  ready: (secret: string, repeat: string) => boolean;
  save: (secret: string) => Promise<unknown>;
  onSaved: () => void;
  onClose: () => void;
}

/**
 * Sets a PIN or a password: two masked fields that start empty, the mismatch
 * sentence once the repeat has text, and a save button enabled only when the
 * pair is ready. The repository's refusal shows in the dialog.
 */
export function StaffSecretDialog(props: StaffSecretDialogProps) {
  const { title, hint, fieldLabel, repeatLabel, mismatch, submitLabel, inputMode, ready, save } = props;
  const keep = props.keep ?? ((typed: string) => typed);
  const [secret, setSecret] = useState('');
  const [repeat, setRepeat] = useState('');
  // The dialog closes once the secret is stored, so the button stays held until then.
  const { busy, error, submit: store } = useSubmission(staffSaveFailed, { keepAfterSuccess: true });
  const id = useId();
  const canSave = ready(secret, repeat);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!canSave) return;
    await store(async () => {
      await save(secret);
      props.onSaved();
    });
  };

  const masked = { type: 'password', inputMode, autoComplete: 'off' } as const;
  return (
    <ModalDialog title={title} className="staff-modal" closable={!busy} onClose={props.onClose}>
      <form className="staff-form" noValidate onSubmit={submit}>
        <p className="staff-form__hint">{hint}</p>
        <div className="staff-form__fields">
          <FormField label={fieldLabel} htmlFor={`${id}-secret`}>
            <input
              id={`${id}-secret`}
              {...masked}
              autoFocus
              value={secret}
              onChange={(event) => setSecret(keep(event.target.value))}
            />
          </FormField>
          <FormField
            label={repeatLabel}
            htmlFor={`${id}-repeat`}
            {...(repeatDiffers(secret, repeat) ? { error: mismatch } : {})}
          >
            <input
              id={`${id}-repeat`}
              {...masked}
              value={repeat}
              onChange={(event) => setRepeat(keep(event.target.value))}
            />
          </FormField>
        </div>
        {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
        <FormActions submitLabel={submitLabel} onCancel={props.onClose} busy={busy} canSubmit={canSave} placement="dialog" />
      </form>
    </ModalDialog>
  );
}
