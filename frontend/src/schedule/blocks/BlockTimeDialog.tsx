import { ModalDialog } from '../../components/ModalDialog';
import type { Staff } from '../../repository/records';

export interface BlockTimeDialogProps {
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  onClose: () => void;
  /** Receives the notice the schedule shows once the block is stored. */
  onSaved: (notice: string) => void;
}

/** Records time a groomer, or the whole shop, cannot be booked. */
export function BlockTimeDialog({ onClose }: BlockTimeDialogProps) {
  return <ModalDialog title="Block time on the schedule" onClose={onClose}>{null}</ModalDialog>;
}
