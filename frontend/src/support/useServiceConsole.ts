import { useEffect, useState } from 'react';
import type { ServerConfig, ServiceClient, ServiceDiagnostics } from '../runtime/serviceClient';
import { useMountedRef } from './useMountedRef';
import { failureSentence } from '../helpers/failureSentence';

export type ConsoleAction = 'server' | 'repair' | 'reveal' | 'unattended-on' | 'unattended-off';

const emptyServerForm: ServerConfig = { idServer: '', relayServer: '', serverKey: '' };

/**
 * The console's facts and its actions, one at a time; every action ends with
 * fresh diagnostics, which also empty the server key field again.
 */
export function useServiceConsole(client: ServiceClient, onFailure: (sentence: string) => void) {
  const [diagnostics, setDiagnostics] = useState<ServiceDiagnostics>();
  const [serverForm, setServerForm] = useState(emptyServerForm);
  const [revealed, setRevealed] = useState<string>();
  const [running, setRunning] = useState<ConsoleAction>();
  const mounted = useMountedRef();

  async function loadDiagnostics() {
    try {
      const answer = await client.diagnostics();
      if (!mounted.current) return;
      setDiagnostics(answer);
      setServerForm({
        idServer: answer.remoteSupport.idServer ?? '',
        relayServer: answer.remoteSupport.relayServer ?? '',
        serverKey: '',
      });
    } catch (reason) {
      if (mounted.current) onFailure(failureSentence(reason, 'Tolvane could not load diagnostics.'));
    }
  }

  useEffect(() => {
    void loadDiagnostics();
    // Loaded once per sign-in; the console is mounted only while signed in, and
    // the loader reads nothing else that changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [client]);

  async function run(name: ConsoleAction, action: () => Promise<unknown>) {
    setRunning(name);
    try {
      await action();
    } catch (reason) {
      if (mounted.current) onFailure(failureSentence(reason, 'That Service Admin action did not finish.'));
    }
    await loadDiagnostics();
    if (mounted.current) setRunning(undefined);
  }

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
    repair: () => run('repair', () => client.repairRemoteSupport()),
    revealPassword: () => run('reveal', reveal(() => client.revealUnattendedPassword())),
    turnUnattendedOn: () => run('unattended-on', reveal(() => client.enableUnattended())),
    turnUnattendedOff: () => run('unattended-off', () => client.disableUnattended()),
    hidePassword: () => setRevealed(undefined),
  };
}
