import type { Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { pinDigits, pinReady } from './credentialRules';
import { StaffSecretDialog } from './StaffSecretDialog';

interface StaffPinDialogProps {
  member: Staff;
  onSaved: (sentence: string) => void;
  onClose: () => void;
}

export function StaffPinDialog({ member, onSaved, onClose }: StaffPinDialogProps) {
  const { repository } = useRepository();
  return (
    <StaffSecretDialog
      title={`Quick-login PIN for ${member.displayName}`}
      hint={`A 4–8 digit PIN lets ${member.firstName} open the register quickly. PINs are stored only as secure hashes — never as plain text.`}
      fieldLabel="New PIN"
      repeatLabel="Repeat PIN"
      mismatch="The PINs do not match."
      submitLabel="Save PIN"
      inputMode="numeric"
      keep={pinDigits}
      ready={pinReady}
      save={(pin) => repository.setStaffPin(member.id, pin)}
      onSaved={() => onSaved(`Quick-login PIN updated for ${member.displayName}.`)}
      onClose={onClose}
    />
  );
}
