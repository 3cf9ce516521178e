import { ChevronDown, LogIn } from 'lucide-react';
import type { StaffSession } from '../repository/records';
import { initialsOf, roleLabel } from './staffSession';

interface ProfileButtonProps {
  loginEnabled: boolean;
  session: StaffSession | null;
  onOpenStaff: () => void;
  onSignIn: () => void;
}

/** The staff profile at the right of the top bar, in its signed-in, sign-in and no-sign-in forms. */
export function ProfileButton({ loginEnabled, session, onOpenStaff, onSignIn }: ProfileButtonProps) {
  if (loginEnabled && session === null) {
    return (
      <button type="button" className="profile-button" aria-label="Sign in" onClick={onSignIn}>
        <span className="profile-button__avatar" aria-hidden="true">
          <LogIn size={16} />
        </span>
        <ProfileText name="Sign in" detail="Required to make changes" />
      </button>
    );
  }
  const signedIn = loginEnabled && session !== null;
  return (
    <button
      type="button"
      className="profile-button"
      aria-label={signedIn ? 'Signed in staff member' : 'Open staff'}
      onClick={onOpenStaff}
    >
      <span className="profile-button__avatar" aria-hidden="true">
        {initialsOf(session?.displayName ?? 'Tolvane')}
      </span>
      {signedIn ? (
        <ProfileText name={session.displayName} detail={roleLabel(session.role)} />
      ) : (
        <ProfileText name={session?.displayName ?? 'Staff access'} detail="Sign-in not required" />
      )}
    </button>
  );
}

function ProfileText({ name, detail }: { name: string; detail: string }) {
  return (
    <>
      <span className="profile-button__text">
        <strong className="profile-button__name">{name}</strong>
        <span className="profile-button__role">{detail}</span>
      </span>
      <ChevronDown className="profile-button__chevron" size={14} aria-hidden="true" />
    </>
  );
}
