import { useState, type FormEvent } from 'react';
import { ModalDialog } from '../components/ModalDialog';
import { useSubmission } from '../components/useSubmission';
import type { StaffSession } from '../repository/records';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import { invokeCommand } from '../runtime/bridge';
import { readStaffSession } from './staffSession';

interface StaffSignInDialogProps {
  onClose: () => void;
  onSignedIn: (session: StaffSession) => void;
}

type Method = 'pin' | 'login';

const pinPattern = /^\d{4,8}$/;

async function signIn(method: Method, pin: string, staffId: string, secret: string): Promise<StaffSession> {
  const answer =
    method === 'pin' ? await invokeCommand('quick_login', { pin }) : await invokeCommand('staff_login', { staffId, secret });
  const session = readStaffSession(answer);
  if (session === null) throw new Error('Tolvane could not complete sign-in.');
  return session;
}

export function StaffSignInDialog({ onClose, onSignedIn }: StaffSignInDialogProps) {
  const { repository } = useRepository();
  const staff = useAsyncData(() => repository.listStaff(), [repository]);
  const [method, setMethod] = useState<Method>('pin');
  const [pin, setPin] = useState('');
  const [staffId, setStaffId] = useState('');
  const [secret, setSecret] = useState('');
  // A second press would count a refused PIN twice towards the lock.
  const { busy, error, setError, submit: attempt } = useSubmission('Tolvane could not complete sign-in.');

  const activeStaff = (staff.data ?? []).filter((member) => member.active);
  const shownError = error ?? staff.error;

  const chooseMethod = (next: Method) => {
    setMethod(next);
    setError(undefined);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (method === 'pin' && !pinPattern.test(pin)) {
      setError('Enter a 4–8 digit quick-login PIN.');
      return;
    }
    if (method === 'login' && (staffId === '' || secret.trim() === '')) {
      setError('Choose a staff member and enter their PIN or password.');
      return;
    }
    await attempt(async () => onSignedIn(await signIn(method, pin, staffId, secret)));
  };

  return (
    <ModalDialog title="Staff sign-in" onClose={onClose} closable={!busy} className="signin-dialog">
      <form className="signin-form" onSubmit={submit} noValidate>
        <p className="signin-form__intro">Changes in Tolvane require an active staff session while sign-in is enabled.</p>
        <div className="segmented-control" role="tablist" aria-label="Sign-in method">
          <MethodTab label="Quick PIN" selected={method === 'pin'} onSelect={() => chooseMethod('pin')} />
          <MethodTab label="Staff login" selected={method === 'login'} onSelect={() => chooseMethod('login')} />
        </div>
        {method === 'pin' ? (
          <div className="form-field signin-pin-field">
            <label htmlFor="signin-pin">Quick-login PIN</label>
            <input
              id="signin-pin"
              type="password"
              inputMode="numeric"
              autoComplete="off"
              placeholder="••••"
              autoFocus
              value={pin}
              onChange={(event) => setPin(event.target.value.replace(/\D/g, '').slice(0, 8))}
            />
          </div>
        ) : (
          <>
            <div className="form-field">
              <label htmlFor="signin-staff">Staff member</label>
              <select id="signin-staff" autoFocus value={staffId} onChange={(event) => setStaffId(event.target.value)}>
                <option value="">Choose…</option>
                {activeStaff.map((member) => (
                  <option key={member.id} value={member.id}>
                    {member.displayName}
                  </option>
                ))}
              </select>
            </div>
            <div className="form-field">
              <label htmlFor="signin-secret">PIN or password</label>
              <input
                id="signin-secret"
                type="password"
                autoComplete="off"
                placeholder="••••••••"
                value={secret}
                onChange={(event) => setSecret(event.target.value)}
              />
            </div>
          </>
        )}
        {shownError !== undefined && (
          <p className="signin-error" role="alert">
            {shownError}
          </p>
        )}
        <div className="signin-actions">
          <button type="submit" className="primary-button" disabled={busy}>
            {busy ? 'Checking…' : 'Sign in'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}

function MethodTab({ label, selected, onSelect }: { label: string; selected: boolean; onSelect: () => void }) {
  return (
    <button type="button" role="tab" aria-selected={selected} className={selected ? 'active' : undefined} onClick={onSelect}>
      {label}
    </button>
  );
}
