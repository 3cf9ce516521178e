import { useState } from 'react';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';
import { type HeldActionOptions, useHeldAction } from './useHeldAction';

/**
 * One write at a time, held while it runs: busy meanwhile, the failure's
 * sentence after (`fallback`, a save's sentence unless told, when it carries
 * none), cleared on the next try.
 */
export function useSubmission(fallback: string = saveFailedSentence, options?: HeldActionOptions) {
  const { busy, run } = useHeldAction(options);
  const [error, setError] = useState<string>();
  const submit = (write: () => Promise<void>) =>
    run(async () => {
      setError(undefined);
      try {
        await write();
        return true;
      } catch (failure) {
        setError(failureSentence(failure, fallback));
        return false;
      }
    });
  return { busy, error, setError, submit };
}
