import { useEffect, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import type { ServiceAdminStatus, ServiceClient } from '../runtime/serviceClient';
import { takeFailedSignOut } from './signOutOnLeave';
import { useMountedRef } from './useMountedRef';
import { failureSentence } from '../helpers/failureSentence';

/** The Service Admin panel: open or closed, the native status, set-up, sign-in and sign-out. */
export function useServiceAdmin(client: ServiceClient) {
  const [open, setOpen] = useState(false);
  const [status, setStatus] = useState<ServiceAdminStatus>();
  const [error, setError] = useState<string>();
  const [success, setSuccess] = useState<string>();
  const { busy, run } = useHeldAction();
  const mounted = useMountedRef();

  useEffect(() => {
    const failure = takeFailedSignOut();
    if (failure !== undefined) setError(failure);
  }, []);

  useEffect(() => {
    if (!open) return;
    let current = true;
    client.adminStatus().then(
      (answer) => current && setStatus(answer),
      (reason: unknown) => current && setError(failureSentence(reason, 'Tolvane could not read Service Admin.')),
    );
    return () => {
      current = false;
    };
  }, [open, client]);

  /** Runs one panel action with the busy mark; a failure shows its text or `fallback`. */
  const act = (action: () => Promise<void>, fallback: string) =>
    run(async () => {
      setError(undefined);
      setSuccess(undefined);
      try {
        await action();
      } catch (reason) {
        if (mounted.current) setError(failureSentence(reason, fallback));
      }
    });

  /** True when the password was set up and signed in. */
  async function setUp(password: string, confirmation: string): Promise<boolean> {
    if (password !== confirmation) {
      setSuccess(undefined);
      setError('The two passwords do not match.');
      return false;
    }
    let done = false;
    await act(async () => {
      await client.provisionAdmin(password);
      const answer = await client.adminLogin(password);
      if (!mounted.current) return;
      setStatus(answer);
      setSuccess('Service Admin is set up on this terminal.');
      done = true;
    }, 'Service Admin could not be set up.');
    return done;
  }

  /** True when signed in. The status is not read again after a refusal. An empty password is never sent, so it costs no attempt. */
  async function signIn(password: string): Promise<boolean> {
    if (password === '') {
      setSuccess(undefined);
      setError('Enter the Service Admin password.');
      return false;
    }
    let done = false;
    await act(async () => {
      const answer = await client.adminLogin(password);
      if (!mounted.current) return;
      setStatus(answer);
      done = true;
    }, 'That password was not accepted.');
    return done;
  }

  const signOut = () =>
    act(async () => {
      await client.adminLogout();
      const answer = await client.adminStatus();
      if (mounted.current) setStatus(answer);
    }, 'Tolvane could not sign out of Service Admin.');

  return {
    open,
    status,
    error,
    success,
    busy,
    openPanel: () => setOpen(true),
    closePanel: () => setOpen(false),
    setUp,
    signIn,
    signOut,
    reportError: setError,
  };
}
