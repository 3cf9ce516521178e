import { useEffect, useState } from 'react';
import type { RemoteSupportSession, ServiceClient, SupportOverview } from '../runtime/serviceClient';
import { useMountedRef } from './useMountedRef';
import { failureSentence } from '../helpers/failureSentence';

/** This computer's remote-support state, and the session codes of a support call. */
export function useSupportOverview(client: ServiceClient) {
  const [overview, setOverview] = useState<SupportOverview>();
  const [session, setSession] = useState<RemoteSupportSession>();
  const [error, setError] = useState<string>();
  const [loading, setLoading] = useState(true);
  const [starting, setStarting] = useState(false);
  const mounted = useMountedRef();

  useEffect(() => {
    let current = true;
    setLoading(true);
    client.supportOverview().then(
      (answer) => current && setOverview(answer),
      (reason: unknown) => current && setError(failureSentence(reason, 'Tolvane could not load support information.')),
    ).finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [client]);

  async function startSession() {
    setStarting(true);
    setError(undefined);
    try {
      const codes = await client.beginSupportSession();
      if (mounted.current) setSession(codes);
    } catch (reason) {
      if (mounted.current) setError(failureSentence(reason, 'Tolvane could not start a support session.'));
    } finally {
      if (mounted.current) setStarting(false);
    }
  }

  return {
    overview,
    session,
    error,
    loading,
    starting,
    ready: overview?.remoteSupportState === 'ready',
    startSession,
    endSession: () => setSession(undefined),
  };
}
