import { useEffect, useRef, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import type { RemoteSupportSession, ServiceClient } from '../runtime/serviceClient';
import { useMountedRef } from './useMountedRef';
import { failureSentence } from '../helpers/failureSentence';

const ignore = () => undefined;

/**
 * The codes of a support session. Its one-time code opens this computer until
 * the native side ends the session, so "Done" ends it there, and so does
 * leaving the screen while a code may be in force: after codes were shown, or
 * after a start that failed part way or answered once the screen had gone.
 */
export function useSupportSession(client: ServiceClient, showError: (sentence: string | undefined) => void) {
  const [session, setSession] = useState<RemoteSupportSession>();
  const start = useHeldAction();
  const end = useHeldAction();
  const mounted = useMountedRef();
  // From the start of "Allow support session" until an end went through.
  const mayBeOpen = useRef(false);
  // The start or end still on its way; leaving waits for it, so the end goes last.
  const inFlight = useRef<Promise<unknown>>(Promise.resolve());

  useEffect(
    () => () => {
      void inFlight.current.then(() => {
        if (mayBeOpen.current) client.endSupportSession().then(ignore, ignore);
      });
    },
    [client],
  );

  const startSession = () => start.run(async () => {
    showError(undefined);
    mayBeOpen.current = true;
    const started = client.beginSupportSession();
    inFlight.current = started.then(ignore, ignore);
    try {
      const codes = await started;
      if (mounted.current) setSession(codes);
    } catch (reason) {
      if (mounted.current) showError(failureSentence(reason, 'Tolvane could not start a support session.'));
    }
  });

  const endSession = () => end.run(async () => {
    showError(undefined);
    const ended = client.endSupportSession();
    inFlight.current = ended.then(ignore, ignore);
    try {
      await ended;
      mayBeOpen.current = false;
      if (mounted.current) setSession(undefined);
    } catch (reason) {
      // The codes stay on screen: they still work until an end goes through.
      if (mounted.current) showError(failureSentence(reason, 'Tolvane could not end the support session.'));
    }
  });

  return { session, starting: start.busy, ending: end.busy, startSession, endSession };
}
