import type { Staff } from '../repository/records';
import { TruncatedText } from '../components/TruncatedText';
import { roleLabel } from '../shell/staffSession';
import { firstAndLastName } from '../helpers/clientName';
import { initialFill } from './initialFill';

export type StaffDialogKind = 'editor' | 'pin' | 'password' | 'availability';

interface StaffCardProps {
  member: Staff;
  busy: boolean;
  onOpen: (kind: StaffDialogKind) => void;
  onSetActive: (active: boolean) => void;
}

function avatarLetter({ displayName, firstName }: Staff): string {
  return (displayName.trim() || firstName.trim() || 'S').charAt(0).toUpperCase();
}

export function StaffCard({ member, busy, onOpen, onSetActive }: StaffCardProps) {
  const nameId = `staff-card-${member.id}`;
  return (
    <article className={member.active ? 'staff-card' : 'staff-card staff-card--inactive'} aria-labelledby={nameId}>
      <header className="staff-card__header">
        <span className="staff-card__avatar" style={{ background: initialFill(member.color) }} aria-hidden="true">
          {avatarLetter(member)}
        </span>
        <div className="staff-card__identity">
          <h2 id={nameId}>{member.displayName}</h2>
          <p>
            {firstAndLastName(member)} · {roleLabel(member.role)}
          </p>
        </div>
        <span className={member.active ? 'status-pill status-pill--active' : 'status-pill status-pill--inactive'}>
          {member.active ? 'Active' : 'Inactive'}
        </span>
      </header>
      <dl className="staff-card__contact">
        <div>
          <dt>Phone</dt>
          <TruncatedText as="dd" text={member.phone || 'Not recorded'} />
        </div>
        <div>
          <dt>Email</dt>
          <TruncatedText as="dd" text={member.email || 'Not recorded'} />
        </div>
      </dl>
      <p className="staff-card__lane">
        {member.canTakeAppointments ? 'Takes grooming appointments.' : 'Does not appear in groomer lanes.'}
      </p>
      <div className="staff-card__actions">
        <button type="button" className="button button--link" onClick={() => onOpen('editor')}>
          Edit
        </button>
        <button type="button" className="button button--link" onClick={() => onOpen('pin')}>
          Quick-login PIN
        </button>
        <button type="button" className="button button--link" onClick={() => onOpen('password')}>
          Password
        </button>
        <button type="button" className="button button--link" onClick={() => onOpen('availability')}>
          Hours &amp; time away
        </button>
        <button
          type="button"
          className="button button--link"
          disabled={busy}
          onClick={() => onSetActive(!member.active)}
        >
          {member.active ? 'Deactivate' : 'Reactivate'}
        </button>
      </div>
    </article>
  );
}
