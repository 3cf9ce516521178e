import { useState, type FormEvent } from 'react';
import type { ServiceAdminStatus } from '../runtime/serviceClient';

interface AdminSignInFormProps {
  status: ServiceAdminStatus | undefined;
  busy: boolean;
  onSignIn(password: string): Promise<boolean>;
}

export function AdminSignInForm({ status, busy, onSignIn }: AdminSignInFormProps) {
  const [password, setPassword] = useState('');
  const locked = status?.locked === true;

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (await onSignIn(password)) setPassword('');
  }

  return (
    <form className="service-admin__form" noValidate onSubmit={(event) => void submit(event)}>
      <label className="settings-field">
        Service Admin password
        <input
          type="password"
          autoComplete="current-password"
          required
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
      </label>
      {locked && (
        <p className="service-admin__locked">
          Locked for {status.lockedForMinutes} more minute(s) after repeated incorrect attempts.
        </p>
      )}
      <button type="submit" className="button button--primary" disabled={busy || locked}>
        {busy ? 'Checking…' : 'Sign in to Service Admin'}
      </button>
    </form>
  );
}
