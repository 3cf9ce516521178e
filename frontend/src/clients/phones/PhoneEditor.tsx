import { useId, useState, type FormEvent } from 'react';
import { FormField } from '../../components/FormField';
import { formatPhoneForDisplay } from '../../helpers/phones';
import { phoneLabelSuggestions, withFlag, type PhoneDraft, type PhoneFlag } from './phoneDraft';

const flagBoxes: ReadonlyArray<[PhoneFlag, string, string]> = [
  ['isPrimary', 'Primary number', 'Shown first on the client record.'],
  ['smsEnabled', 'Can receive texts', 'Turn off for a landline or a number that cannot receive SMS.'],
  ['pickupNotifications', 'Gets pickup texts', 'Selected automatically when a pet is ready.'],
  ['optedOut', 'Do not text', 'Tolvane will refuse to text this number.'],
];

interface PhoneEditorProps {
  initial: PhoneDraft;
  busy: boolean;
  onSave: (draft: PhoneDraft) => void;
  onCancel: () => void;
}

/** Adds or changes one number with its texting flags. */
export function PhoneEditor({ initial, busy, onSave, onCancel }: PhoneEditorProps) {
  const [draft, setDraft] = useState(initial);
  const id = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSave(draft);
  };
  return (
    <form className="phone-editor" onSubmit={submit} noValidate>
      <FormField label="Name this number" htmlFor={`${id}-label`} required>
        <input
          id={`${id}-label`}
          maxLength={40}
          required
          placeholder="Mobile"
          list={`${id}-labels`}
          value={draft.label}
          onChange={(event) => setDraft({ ...draft, label: event.target.value })}
        />
      </FormField>
      <datalist id={`${id}-labels`}>
        {phoneLabelSuggestions.map((label) => (
          <option key={label} value={label} />
        ))}
      </datalist>
      <FormField label="Phone number" htmlFor={`${id}-number`} required>
        <input
          id={`${id}-number`}
          type="tel"
          inputMode="tel"
          required
          placeholder="(956) 555-0140"
          value={draft.number}
          onChange={(event) => setDraft({ ...draft, number: event.target.value })}
          onBlur={() => setDraft((current) => ({ ...current, number: formatPhoneForDisplay(current.number) }))}
        />
      </FormField>
      <div className="phone-editor__flags">
        {flagBoxes.map(([flag, title, line]) => (
          <div key={flag} className="record-check">
            <input
              id={`${id}-${flag}`}
              type="checkbox"
              aria-describedby={`${id}-${flag}-line`}
              checked={draft[flag]}
              onChange={(event) => setDraft((current) => withFlag(current, flag, event.target.checked))}
            />
            <span>
              <label htmlFor={`${id}-${flag}`}>
                <strong>{title}</strong>
              </label>
              <small id={`${id}-${flag}-line`}>{line}</small>
            </span>
          </div>
        ))}
      </div>
      <footer className="phone-editor__actions">
        <button type="button" className="button button--quiet" onClick={onCancel}>
          Cancel
        </button>
        <button type="submit" className="button button--primary" disabled={busy || draft.number.trim() === ''}>
          {busy ? 'Saving…' : draft.id === undefined ? 'Add phone number' : 'Save number'}
        </button>
      </footer>
    </form>
  );
}
