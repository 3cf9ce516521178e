import { ModalDialog } from '../../components/ModalDialog';
import type { Staff } from '../../repository/records';

export interface BookingDialogProps {
  /** The proposed start, an RFC 3339 instant. */
  startsAt: string;
  proposedGroomerId?: string;
  /** The groomers of the schedule's loaded range, in lane order. */
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  onClose: () => void;
  onBooked: (appointmentId: string) => void;
}

/** The fast-booking panel of the schedule. */
export function BookingDialog({ onClose }: BookingDialogProps) {
  return <ModalDialog title="New appointment" closeLabel="Close booking" onClose={onClose}>{null}</ModalDialog>;
}
