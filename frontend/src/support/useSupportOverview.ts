import { useEffect, useState } from 'react';
import { failureSentence } from '../helpers/failureSentence';
import type { ServiceClient, SupportOverview } from '../runtime/serviceClient';
import { useSupportSession } from './useSupportSession';

/** This computer's remote-support state, and the session codes of a support call. */
export function useSupportOverview(client: ServiceClient) {
  const [overview, setOverview] = useState<SupportOverview>();
  const [error, setError] = useState<string>();
  const [loading, setLoading] = useState(true);
  const session = useSupportSession(client, setError);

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

  return {
    ...session,
    overview,
    error,
    loading,
    ready: overview?.remoteSupportState === 'ready',
  };
}
