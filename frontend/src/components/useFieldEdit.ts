import { useState } from 'react';

/**
 * What a field edits over a value its screen holds. The edit starts from the
 * value, and starts again from it whenever the screen changes the value (a
 * preset, another record); while the value is what the field itself last
 * handed up, the edit stays as the user left it.
 *
 *   const [text, setText] = useFieldEdit(value, show);
 *   setText(typed, stored); // the edit, and the value it handed to the screen
 */
export function useFieldEdit<T>(value: string, open: (value: string) => T): [T, (state: T, handed?: string) => void] {
  const [edit, setEdit] = useState(() => ({ value, state: open(value) }));
  let current = edit;
  if (edit.value !== value) {
    current = { value, state: open(value) };
    setEdit(current);
  }
  return [current.state, (state, handed = current.value) => setEdit({ value: handed, state })];
}
