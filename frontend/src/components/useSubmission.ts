import { useState } from 'react';
import { describeSaveError } from './describeSaveError';

/**
 * One write at a time: busy while it runs, the failure's sentence after
 * (from `describe`, a save's sentence unless told), cleared on the next try.
 */
export function useSubmission(describe: (failure: unknown) => string = describeSaveError) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();
  const submit = async (write: () => Promise<void>) => {
    setBusy(true);
    setError(undefined);
    try {
      await write();
    } catch (failure) {
      setError(describe(failure));
    } finally {
      setBusy(false);
    }
  };
  return { busy, error, setError, submit };
}
