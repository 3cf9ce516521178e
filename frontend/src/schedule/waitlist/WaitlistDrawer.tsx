import { ModalDialog } from '../../components/ModalDialog';
import type { Staff } from '../../repository/records';

export interface WaitlistDrawerProps {
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  onClose: () => void;
}

/** The pets waiting for an opening, and booking one of them into a slot. */
export function WaitlistDrawer({ onClose }: WaitlistDrawerProps) {
  return <ModalDialog title="Waitlist" onClose={onClose}>{null}</ModalDialog>;
}
