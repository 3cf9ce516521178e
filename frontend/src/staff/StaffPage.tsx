import { Plus, Users } from 'lucide-react';
import { useState } from 'react';
import { InlineNotice } from '../components/InlineNotice';
import type { Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { StaffAvailabilityDialog } from './StaffAvailabilityDialog';
import { StaffCard, type StaffDialogKind } from './StaffCard';
import { StaffEditor } from './StaffEditor';
import { StaffPasswordDialog } from './StaffPasswordDialog';
import { StaffPinDialog } from './StaffPinDialog';
import { useStaffActiveToggle } from './useStaffActiveToggle';
import { useStaffList } from './useStaffList';

type OpenDialog = { kind: 'editor'; member?: Staff } | { kind: Exclude<StaffDialogKind, 'editor'>; member: Staff };

/** The team: one card per member, and the dialogs that edit them. */
export function StaffPage() {
  const { refresh } = useRepository();
  const team = useStaffList();
  const [dialog, setDialog] = useState<OpenDialog>();
  const [outcome, setOutcome] = useState<{ error?: string; success?: string }>({});
  const toggle = useStaffActiveToggle(setOutcome);
  const members = team.data ?? [];
  const activeCount = members.filter((member) => member.active).length;

  const open = (next: OpenDialog) => {
    setOutcome(({ success }) => (success === undefined ? {} : { success }));
    setDialog(next);
  };
  const close = () => setDialog(undefined);
  const saved = (sentence: string, reload: boolean) => {
    setDialog(undefined);
    setOutcome({ success: sentence });
    if (reload) refresh();
  };

  return (
    <div className="staff-page">
      <header className="page-heading staff-heading">
        <div>
          <p className="page-eyebrow">TEAM</p>
          <h1>Staff</h1>
          <p className="page-heading__line">
            Roles, contact details, quick-login PINs, working hours, and time away. {activeCount} of {members.length}{' '}
            active.
          </p>
        </div>
        <button type="button" className="button button--primary" onClick={() => open({ kind: 'editor' })}>
          <Plus size={16} aria-hidden="true" />
          Add staff member
        </button>
      </header>
      {outcome.error !== undefined && <InlineNotice tone="error">{outcome.error}</InlineNotice>}
      {outcome.success !== undefined && <InlineNotice tone="success">{outcome.success}</InlineNotice>}
      {team.data === undefined && team.loading ? (
        <p className="staff-empty" role="status">
          Loading team…
        </p>
      ) : team.data === undefined && team.error !== undefined ? (
        // A failed list is not an empty team: saying so would invite duplicate members.
        <InlineNotice tone="error">{team.error}</InlineNotice>
      ) : members.length === 0 ? (
        <div className="staff-empty">
          <Users size={26} aria-hidden="true" />
          <strong>No staff members yet</strong>
          <span>Add the team during first-run setup or right here so the schedule has groomer lanes to work with.</span>
        </div>
      ) : (
        <div className="staff-grid">
          {members.map((member) => (
            <StaffCard
              key={member.id}
              member={member}
              busy={toggle.busyId === member.id}
              onOpen={(kind) => open({ kind, member })}
              onSetActive={(active) => void toggle.setActive(member, active)}
            />
          ))}
        </div>
      )}
      {dialog?.kind === 'editor' && (
        <StaffEditor member={dialog.member} onSaved={(sentence) => saved(sentence, true)} onClose={close} />
      )}
      {dialog?.kind === 'pin' && (
        <StaffPinDialog member={dialog.member} onSaved={(sentence) => saved(sentence, false)} onClose={close} />
      )}
      {dialog?.kind === 'password' && (
        <StaffPasswordDialog member={dialog.member} onSaved={(sentence) => saved(sentence, false)} onClose={close} />
      )}
      {dialog?.kind === 'availability' && <StaffAvailabilityDialog member={dialog.member} onClose={close} />}
    </div>
  );
}
