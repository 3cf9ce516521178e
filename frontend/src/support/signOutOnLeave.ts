import { useEffect } from 'react';
import type { ServiceClient } from '../runtime/serviceClient';
import { failureSentence } from '../helpers/failureSentence';

// A sign-out that failed as the screen closed, shown the next time it opens.
let failedSignOut: string | undefined;

export const signOutOnLeaveFailure = 'Service Admin may still be signed in: Tolvane could not sign out when Help was closed.';

/**
 * Ends the Service Admin session when the Support screen goes away, so the
 * next person at the desk cannot open the console (the native session would
 * otherwise last until it lapses).
 */
export function useSignOutOnLeave(client: ServiceClient) {
  useEffect(
    () => () => {
      client.adminLogout().then(
        () => (failedSignOut = undefined),
        (reason: unknown) => (failedSignOut = `${signOutOnLeaveFailure} ${failureSentence(reason, '')}`.trim()),
      );
    },
    [client],
  );
}

/** The failure of the last sign-out on leaving, once; reading it forgets it. */
export function takeFailedSignOut(): string | undefined {
  const failure = failedSignOut;
  failedSignOut = undefined;
  return failure;
}
