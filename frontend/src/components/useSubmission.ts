import { useState } from 'react';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

/**
 * One write at a time: busy while it runs, the failure's sentence after
 * (`fallback`, a save's sentence unless told, when it carries none), cleared
 * on the next try.
 */
export function useSubmission(fallback: string = saveFailedSentence) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string>();
  const submit = async (write: () => Promise<void>) => {
    setBusy(true);
    setError(undefined);
    try {
      await write();
    } catch (failure) {
      setError(failureSentence(failure, fallback));
    } finally {
      setBusy(false);
    }
  };
  return { busy, error, setError, submit };
}
