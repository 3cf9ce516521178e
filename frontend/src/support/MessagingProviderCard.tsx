import { ShieldCheck } from 'lucide-react';
import type { ReactNode } from 'react';
import { InlineNotice } from '../components/InlineNotice';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { MessagingStatus } from '../repository/records';
import { SupportFacts } from './SupportFacts';
import { useMessagingProvider, type ProviderForm } from './useMessagingProvider';

interface MessagingProviderCardProps {
  repository: TolvaneRepository;
  /** Stores the auth token in this computer's credential store; without it the token field is hidden. */
  onSaveAuthToken?: (token: string) => Promise<unknown>;
}

const defaultTokenVariable = 'TOLVANE_TWILIO_AUTH_TOKEN';

function twilioState(status: MessagingStatus | undefined): string {
  if (status?.twilioConfigured !== true) return 'Not configured';
  return status.twilioEnabled ? 'Configured and on' : 'Configured, currently off';
}

function authTokenState(status: MessagingStatus | undefined): string {
  if (status?.authTokenPresent) return `Read from ${status.authTokenVariable}`;
  return `Not set on this computer (${status?.authTokenVariable ?? defaultTokenVariable})`;
}

function Field({ label, full = false, children }: { label: string; full?: boolean; children: ReactNode }) {
  return (
    <label className={`settings-field settings-field--compact${full ? ' messaging-provider__full' : ''}`}>
      {label}
      {children}
    </label>
  );
}

export function MessagingProviderCard({ repository, onSaveAuthToken }: MessagingProviderCardProps) {
  const provider = useMessagingProvider(repository, onSaveAuthToken);
  const { status, form, busy, live } = provider;
  const text = (key: keyof ProviderForm) => ({
    value: form[key],
    onChange: (event: { target: { value: string } }) => provider.edit({ [key]: event.target.value }),
  });

  return (
    <div className="messaging-provider">
      <h4>Messaging provider</h4>
      <p>Tolvane texts clients through the test provider until Twilio is configured and switched on.</p>
      <SupportFacts
        narrowLabels
        facts={[
          [
            'Current provider',
            <span className={`messaging-provider__badge${live ? ' messaging-provider__badge--live' : ''}`}>
              {status?.activeProvider ?? 'Test provider'}
            </span>,
          ],
          ['Twilio', twilioState(status)],
          ['Account SID', status?.accountSidHint || 'Not stored'],
          ['Auth token', authTokenState(status)],
        ]}
      />
      {status !== undefined && !live && <p className="messaging-provider__hint">{status.twilioStatusDetail}</p>}
      {provider.error !== undefined && <InlineNotice tone="error">{provider.error}</InlineNotice>}
      {provider.success !== undefined && <InlineNotice tone="success">{provider.success}</InlineNotice>}
      <form className="messaging-provider__form" noValidate onSubmit={(event) => event.preventDefault()}>
        <Field label="Twilio Account SID">
          <input {...text('accountSid')} autoComplete="off" spellCheck={false} placeholder={status?.accountSidHint || 'AC…'} />
        </Field>
        <Field label="Sender phone number">
          <input {...text('fromNumber')} type="tel" inputMode="tel" placeholder="+15555550123" />
        </Field>
        <Field label="Messaging Service SID" full>
          <input {...text('messagingServiceSid')} placeholder="MG… (optional alternative to a sender number)" />
        </Field>
        {onSaveAuthToken !== undefined && (
          <Field label="Auth token">
            <input
              {...text('authToken')}
              type="password"
              autoComplete="off"
              placeholder={status?.authTokenPresent ? 'Stored securely — enter to replace' : 'Paste the provider auth token'}
            />
          </Field>
        )}
        <Field label="Auth token environment variable">
          <input {...text('authTokenVariable')} placeholder={defaultTokenVariable} />
        </Field>
        <p className="messaging-provider__hint messaging-provider__full">
          <ShieldCheck size={15} aria-hidden="true" />
          The auth token is written to this computer's own credential store, never to the Tolvane database or a backup,
          and no screen can read it back. A terminal provisioned by script can supply it through the environment
          variable instead.
        </p>
        <div className="service-admin__actions messaging-provider__full">
          <button type="button" className="button" disabled={busy} onClick={() => void provider.save()}>
            {busy ? 'Saving…' : 'Save messaging settings'}
          </button>
          {status?.twilioEnabled ? (
            <button type="button" className="button" disabled={busy} onClick={() => void provider.save(false)}>
              Turn Twilio off
            </button>
          ) : (
            <button type="button" className="button button--primary" disabled={busy} onClick={() => void provider.save(true)}>
              Turn Twilio on
            </button>
          )}
        </div>
      </form>
    </div>
  );
}
