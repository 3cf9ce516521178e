import type { ReactNode } from 'react';
import type { RemoteSupportStatus } from '../runtime/serviceClient';
import { CopyButton } from './CopyButton';
import { remoteSupportStateLabel } from './remoteSupportState';
import { SupportFacts } from './SupportFacts';
import { UnattendedPasswordBox } from './UnattendedPasswordBox';
import type { useServiceConsole } from './useServiceConsole';

type ConsoleState = ReturnType<typeof useServiceConsole>;

function ConsoleField({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="settings-field settings-field--compact">
      {label}
      {children}
    </label>
  );
}

function unattendedText(remote: RemoteSupportStatus | undefined): string {
  if (remote?.unattendedEnabled !== true) return 'Off';
  const since = `On since ${remote.unattendedRotatedAt ?? '—'}`;
  return remote.supportSessionOpen ? `${since}, paused while a support session is open` : since;
}

export function RemoteSupportConsoleSection({ operator }: { operator: ConsoleState }) {
  const { remoteSupport: remote, serverForm, running } = operator;
  const busy = running !== undefined;
  const unattended = remote?.unattendedEnabled === true;
  // Repair and unattended access answer that Service Admin can install the
  // client, so the console offers that install while the client is missing.
  const installable = remote?.state === 'not_installed';

  return (
    <section className="service-admin__section" aria-labelledby="console-remote-support">
      <h3 id="console-remote-support">Remote support</h3>
      <SupportFacts
        narrowLabels
        facts={[
          ['State', remoteSupportStateLabel(remote?.state)],
          [
            'RustDesk ID',
            remote?.deviceId ? (
              <span className="support-facts__code-row">
                <code>{remote.deviceId}</code>
                <CopyButton value={remote.deviceId} label="Copy RustDesk ID" />
              </span>
            ) : (
              'Not registered'
            ),
          ],
          ['Detail', remote?.detail || '—'],
          ['Unattended access', unattendedText(remote)],
        ]}
      />
      <div className="service-admin__fields">
        <ConsoleField label="ID server (hbbs)">
          <input
            value={serverForm.idServer}
            placeholder="support.example.com"
            onChange={(event) => operator.editServerForm({ idServer: event.target.value })}
          />
        </ConsoleField>
        <ConsoleField label="Relay (hbbr, optional)">
          <input
            value={serverForm.relayServer}
            placeholder="Same host unless separated"
            onChange={(event) => operator.editServerForm({ relayServer: event.target.value })}
          />
        </ConsoleField>
        <ConsoleField label="Server key">
          <input
            value={serverForm.serverKey}
            placeholder={remote?.serverKeyPresent ? 'Stored — enter to replace' : 'Public key from hbbs'}
            autoComplete="off"
            spellCheck={false}
            onChange={(event) => operator.editServerForm({ serverKey: event.target.value })}
          />
        </ConsoleField>
      </div>
      <div className="service-admin__actions">
        <button type="button" className="button button--primary" disabled={busy} onClick={() => void operator.saveServer()}>
          Save support server
        </button>
        {installable && (
          <button type="button" className="button" disabled={busy} onClick={() => void operator.install()}>
            {running === 'install' ? 'Installing…' : 'Install Remote Support'}
          </button>
        )}
        <button type="button" className="button" disabled={busy} onClick={() => void operator.repair()}>
          Repair configuration
        </button>
        {unattended ? (
          <>
            <button type="button" className="button" disabled={busy} onClick={() => void operator.revealPassword()}>
              Show unattended password
            </button>
            <button type="button" className="button" disabled={busy} onClick={() => void operator.turnUnattendedOff()}>
              Turn unattended off
            </button>
          </>
        ) : (
          <button type="button" className="button" disabled={busy} onClick={() => void operator.turnUnattendedOn()}>
            Turn unattended on
          </button>
        )}
      </div>
      {operator.revealed !== undefined && <UnattendedPasswordBox password={operator.revealed} onHide={operator.hidePassword} />}
    </section>
  );
}
