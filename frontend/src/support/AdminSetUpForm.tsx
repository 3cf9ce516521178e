import { useState, type FormEvent } from 'react';

interface AdminSetUpFormProps {
  busy: boolean;
  onSetUp(password: string, confirmation: string): Promise<boolean>;
}

export function AdminSetUpForm({ busy, onSetUp }: AdminSetUpFormProps) {
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (await onSetUp(password, confirmation)) {
      setPassword('');
      setConfirmation('');
    }
  }

  return (
    <form className="service-admin__form" noValidate onSubmit={(event) => void submit(event)}>
      <p>This terminal has no Service Admin password yet. Set one now; it applies to this installation only.</p>
      <label className="settings-field">
        New Service Admin password
        <input
          type="password"
          autoComplete="new-password"
          minLength={12}
          required
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
      </label>
      <label className="settings-field">
        Confirm password
        <input
          type="password"
          autoComplete="new-password"
          required
          value={confirmation}
          onChange={(event) => setConfirmation(event.target.value)}
        />
      </label>
      <button type="submit" className="button button--primary" disabled={busy}>
        {busy ? 'Setting up…' : 'Set up Service Admin'}
      </button>
    </form>
  );
}
