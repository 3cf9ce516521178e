import type { Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { passwordReady } from './credentialRules';
import { StaffSecretDialog } from './StaffSecretDialog';

interface StaffPasswordDialogProps {
  member: Staff;
  onSaved: (sentence: string) => void;
  onClose: () => void;
}

export function StaffPasswordDialog({ member, onSaved, onClose }: StaffPasswordDialogProps) {
  const { repository } = useRepository();
  return (
    <StaffSecretDialog
      title={`Password for ${member.displayName}`}
      hint="Used with staff login when the shop requires sign-in. Passwords are stored only as secure Argon2id hashes."
      fieldLabel="New password"
      repeatLabel="Repeat password"
      mismatch="The passwords do not match."
      submitLabel="Save password"
      ready={passwordReady}
      // Sent as typed: the repository trims it and applies its own limits.
      save={(password) => repository.setStaffPassword(member.id, password)}
      onSaved={() => onSaved(`Password updated for ${member.displayName}.`)}
      onClose={onClose}
    />
  );
}
