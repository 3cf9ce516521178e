import { useState } from 'react';
import { describeSaveError } from '../../components/describeSaveError';

/** A form's one write at a time: busy while it runs, the failure's sentence after, cleared on the next try. */
export function useSubmission() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();
  const submit = async (write: () => Promise<void>) => {
    setBusy(true);
    setError(undefined);
    try {
      await write();
    } catch (failure) {
      setError(describeSaveError(failure));
    } finally {
      setBusy(false);
    }
  };
  return { busy, error, setError, submit };
}
