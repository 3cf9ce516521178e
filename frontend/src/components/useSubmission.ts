import { useState } from 'react';
import { describeSaveError } from './describeSaveError';
import { type HeldActionOptions, useHeldAction } from './useHeldAction';

/**
 * One write at a time, held while it runs: busy meanwhile, the failure's
 * sentence after (from `describe`, a save's sentence unless told), cleared on
 * the next try.
 */
export function useSubmission(describe: (failure: unknown) => string = describeSaveError, options?: HeldActionOptions) {
  const { busy, run } = useHeldAction(options);
  const [error, setError] = useState<string>();
  const submit = (write: () => Promise<void>) =>
    run(async () => {
      setError(undefined);
      try {
        await write();
        return true;
      } catch (failure) {
        setError(describe(failure));
        return false;
      }
    });
  return { busy, error, setError, submit };
}
