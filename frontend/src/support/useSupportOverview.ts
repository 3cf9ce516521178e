import { useEffect, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { describeCommandError } from '../runtime/commandError';
import type { RemoteSupportSession, ServiceClient, SupportOverview } from '../runtime/serviceClient';
import { useMountedRef } from './useMountedRef';

/** This computer's remote-support state, and the session codes of a support call. */
export function useSupportOverview(client: ServiceClient) {
  const [overview, setOverview] = useState<SupportOverview>();
  const [session, setSession] = useState<RemoteSupportSession>();
  const [error, setError] = useState<string>();
  const [loading, setLoading] = useState(true);
  const { busy: starting, run } = useHeldAction();
  const mounted = useMountedRef();

  useEffect(() => {
    let current = true;
    setLoading(true);
    client.supportOverview().then(
      (answer) => current && setOverview(answer),
      (reason: unknown) => current && setError(describeCommandError(reason, 'Tolvane could not load support information.')),
    ).finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [client]);

  const startSession = () =>
    run(async () => {
      setError(undefined);
      try {
        const codes = await client.beginSupportSession();
        if (mounted.current) setSession(codes);
      } catch (reason) {
        if (mounted.current) setError(describeCommandError(reason, 'Tolvane could not start a support session.'));
      }
    });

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
