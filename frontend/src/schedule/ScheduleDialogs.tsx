import type { Appointment, Staff } from '../repository/records';
import { BlockTimeDialog } from './blocks/BlockTimeDialog';
import { BookingDialog } from './booking/BookingDialog';
import { WaitlistDrawer } from './waitlist/WaitlistDrawer';

export interface BookingRequest {
  startsAt: Date;
  groomerId?: string | undefined;
  /** The person picked the start (a slot of a lane); else the schedule proposed it. */
  chosen: boolean;
}

export type OpenDialog = { kind: 'booking'; request: BookingRequest } | { kind: 'block' } | { kind: 'waitlist' };

interface ScheduleDialogsProps {
  open?: OpenDialog | undefined;
  groomers: readonly Staff[];
  onClose: () => void;
  /** Closes the dialog, shows its sentence and reloads the book. */
  onDone: (notice?: string) => void;
  onBooked: (appointment: Appointment) => void;
}

/** The booking panel, the blocked-time dialog and the waitlist, one at a time. */
export function ScheduleDialogs({ open, groomers, onClose, onDone, onBooked }: ScheduleDialogsProps) {
  switch (open?.kind) {
    case 'booking':
      return (
        <BookingDialog
          startsAt={open.request.startsAt.toISOString()}
          startChosen={open.request.chosen}
          {...(open.request.groomerId === undefined ? {} : { proposedGroomerId: open.request.groomerId })}
          groomers={groomers}
          onClose={onClose}
          onBooked={onBooked}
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
