import { useId, type KeyboardEvent } from 'react';
import { useFieldEdit } from './useFieldEdit';
import './typedField.css';
import { pressedKey } from '../helpers/pressedKey';

/** How one kind of field reads what is typed and shows what it stores. */
export interface FieldKind {
  read: (text: string) => { value: string } | { error: string };
  show: (value: string) => string;
  placeholder: string;
  inputMode: 'numeric' | 'text';
  /** Characters the field is wide enough for where nothing stretches it. */
  size: number;
}

export interface TypedFieldProps {
  /** The input's id, for a `<label htmlFor>`; one is made when none is given. */
  id?: string | undefined;
  /** The accessible name of a field no label element names. */
  label?: string | undefined;
  /** The stored text, '' for none, or typed text the field could not read. */
  value: string;
  /**
   * Receives the stored text as soon as what is typed reads, '' once the
   * field is emptied, and the typed text itself while it does not read, so a
   * screen never keeps an old value behind a field that shows something else.
   */
  onChange: (value: string) => void;
  /** Called after the field checked what was typed: when it is left, or on Enter (which then does nothing more). */
  onCommit?: (() => void) | undefined;
  disabled?: boolean | undefined;
  required?: boolean | undefined;
  autoFocus?: boolean | undefined;
  /** A sentence the screen draws about this field, and whether the screen marks it wrong. */
  'aria-describedby'?: string | undefined;
  'aria-invalid'?: boolean | undefined;
}

interface Edit {
  text: string;
  error: string | undefined;
}

/** What a text shows as once checked: normalised when it reads, else as it is with the reason. */
function checked(kind: FieldKind, text: string, required: boolean): Edit {
  if (text === '' && !required) return { text, error: undefined };
  const reading = kind.read(text);
  return 'value' in reading ? { text: kind.show(reading.value), error: undefined } : { text, error: reading.error };
}

/**
 * A plain text field for a value staff type the usual ways (a time, a date):
 * it hands the screen the stored form of what is typed, and once left shows
 * it normalised, or the sentence saying why it does not read.
 */
export function TypedField({ kind, id, label, value, onChange, onCommit, ...rest }: TypedFieldProps & { kind: FieldKind }) {
  const madeId = useId();
  const inputId = id ?? madeId;
  const errorId = `${inputId}-reading`;
  const { disabled, required = false, autoFocus, 'aria-describedby': screenSentence, 'aria-invalid': screenInvalid } = rest;
  // A value the screen gives is shown checked, but an empty one is not yet a mistake.
  const [edit, setEdit] = useFieldEdit(value, (given) => checked(kind, given, false));

  const type = (text: string) => {
    const reading = kind.read(text);
    const handed = 'value' in reading ? reading.value : text.trim();
    setEdit({ text, error: undefined }, handed);
    if (handed !== value) onChange(handed);
  };

  const check = () => {
    setEdit(checked(kind, edit.text.trim(), required));
    onCommit?.();
  };

  const enter = (event: KeyboardEvent) => {
    if (pressedKey(event) !== 'Enter') return;
    if (onCommit !== undefined) event.preventDefault();
    check();
  };

  const describedBy = [edit.error === undefined ? undefined : errorId, screenSentence].filter(Boolean).join(' ');
  return (
    <span className="typed-field">
      <input
        id={inputId}
        className="typed-field__input"
        type="text"
        inputMode={kind.inputMode}
        autoComplete="off"
        spellCheck={false}
        size={kind.size}
        placeholder={kind.placeholder}
        aria-label={label}
        aria-invalid={edit.error !== undefined || screenInvalid === true}
        aria-describedby={describedBy === '' ? undefined : describedBy}
        value={edit.text}
        disabled={disabled}
        required={required}
        autoFocus={autoFocus}
        onChange={(event) => type(event.target.value)}
        onBlur={check}
        onKeyDown={enter}
      />
      {edit.error !== undefined && (
        <span id={errorId} className="form-field__error typed-field__error">
          {edit.error}
        </span>
      )}
    </span>
  );
}
