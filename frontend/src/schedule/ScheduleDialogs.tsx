import type { Staff } from '../repository/records';
import { BlockTimeDialog } from './blocks/BlockTimeDialog';
import { BookingDialog } from './booking/BookingDialog';
import { WaitlistDrawer } from './waitlist/WaitlistDrawer';

export interface BookingRequest {
  startsAt: Date;
  groomerId?: string | undefined;
}

export type OpenDialog = { kind: 'booking'; request: BookingRequest } | { kind: 'block' } | { kind: 'waitlist' };

interface ScheduleDialogsProps {
  open?: OpenDialog | undefined;
  groomers: readonly Staff[];
  onClose: () => void;
  /** Closes the dialog, shows its sentence and reloads the book. */
  onDone: (notice?: string) => void;
}

/** The booking panel, the blocked-time dialog and the waitlist, one at a time. */
export function ScheduleDialogs({ open, groomers, onClose, onDone }: ScheduleDialogsProps) {
  switch (open?.kind) {
    case 'booking':
      return (
        <BookingDialog
          startsAt={open.request.startsAt.toISOString()}
          {...(open.request.groomerId === undefined ? {} : { proposedGroomerId: open.request.groomerId })}
          groomers={groomers}
          onClose={onClose}
          onBooked={() => onDone('Appointment booked.')}
        />
      );
    case 'block':
      return <BlockTimeDialog groomers={groomers} onClose={onClose} onSaved={onDone} />;
    case 'waitlist':
      return <WaitlistDrawer groomers={groomers} onClose={() => onDone()} />;
    default:
      return null;
  }
}
