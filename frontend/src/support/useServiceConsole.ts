import { useEffect, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import type { ServerConfig, ServiceClient, ServiceDiagnostics } from '../runtime/serviceClient';
import { useMountedRef } from './useMountedRef';
import { failureSentence } from '../helpers/failureSentence';

export type ConsoleAction = 'server' | 'install' | 'repair' | 'reveal' | 'unattended-on' | 'unattended-off';

const emptyServerForm: ServerConfig = { idServer: '', relayServer: '', serverKey: '' };

/**
 * The console's facts and its actions, one at a time; every action ends with
 * fresh diagnostics. After a success the server form is filled from them again
 * (which empties the server key field); after a failure it stays as typed.
 * `showError` sets the panel's error text; an action clears it as it starts.
 */
export function useServiceConsole(client: ServiceClient, showError: (sentence: string | undefined) => void) {
  const [diagnostics, setDiagnostics] = useState<ServiceDiagnostics>();
  const [serverForm, setServerForm] = useState(emptyServerForm);
  const [revealed, setRevealed] = useState<string>();
  const { running, run: hold } = useHeldAction<ConsoleAction>();
  const mounted = useMountedRef();

  async function loadDiagnostics(refillServerForm: boolean) {
    try {
      const answer = await client.diagnostics();
      if (!mounted.current) return;
      setDiagnostics(answer);
      if (!refillServerForm) return;
      setServerForm({
        idServer: answer.remoteSupport.idServer ?? '',
        relayServer: answer.remoteSupport.relayServer ?? '',
        serverKey: '',
      });
    } catch (reason) {
      if (mounted.current) showError(failureSentence(reason, 'Tolvane could not load diagnostics.'));
    }
  }

  useEffect(() => {
    void loadDiagnostics(true);
    // Loaded once per sign-in; the console is mounted only while signed in, and
    // the loader reads nothing else that changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [client]);

  const run = (name: ConsoleAction, action: () => Promise<unknown>) =>
    hold(async () => {
      showError(undefined);
      let succeeded = true;
      try {
        await action();
      } catch (reason) {
        succeeded = false;
        if (mounted.current) showError(failureSentence(reason, 'That Service Admin action did not finish.'));
      }
      await loadDiagnostics(succeeded);
    }, name);

  const reveal = (read: () => Promise<string>) => async () => {
    const password = await read();
    if (mounted.current) setRevealed(password);
  };

  return {
    diagnostics,
    remoteSupport: diagnostics?.remoteSupport,
    serverForm,
    revealed,
    running,
    editServerForm: (change: Partial<ServerConfig>) => setServerForm((form) => ({ ...form, ...change })),
    saveServer: () => run('server', () => client.saveRemoteSupportServer(serverForm)),
    install: () => run('install', () => client.installRemoteSupport()),
    repair: () => run('repair', () => client.repairRemoteSupport()),
    revealPassword: () => run('reveal', reveal(() => client.revealUnattendedPassword())),
    turnUnattendedOn: () => run('unattended-on', reveal(() => client.enableUnattended())),
    turnUnattendedOff: () => run('unattended-off', () => client.disableUnattended()),
    hidePassword: () => setRevealed(undefined),
  };
}
