import type { Appointment, Staff, WeeklyBusinessHours } from '../repository/records';
import { BlockTimeDialog } from './blocks/BlockTimeDialog';
import { BookingDialog } from './booking/BookingDialog';
import { WaitlistDrawer } from './waitlist/WaitlistDrawer';

export interface BookingRequest {
  /** The slot picked, or where the panel looks for a start to propose. */
  startsAt: Date;
  groomerId?: string | undefined;
  /** The person picked the start (a slot of a lane); else the schedule proposed it. */
  chosen: boolean;
}

export type OpenDialog = { kind: 'booking'; request: BookingRequest } | { kind: 'block' } | { kind: 'waitlist' };

interface ScheduleDialogsProps {
  open?: OpenDialog | undefined;
  groomers: readonly Staff[];
  businessHours: WeeklyBusinessHours;
  onClose: () => void;
  /** Closes the dialog, shows its sentence and reloads the book. */
  onDone: (notice?: string) => void;
  onBooked: (appointment: Appointment) => void;
}

/** The booking panel, the blocked-time dialog and the waitlist, one at a time. */
export function ScheduleDialogs({ open, groomers, businessHours, onClose, onDone, onBooked }: ScheduleDialogsProps) {
  switch (open?.kind) {
    case 'booking':
      return (
        <BookingDialog
          startsAt={open.request.startsAt.toISOString()}
          startChosen={open.request.chosen}
          businessHours={businessHours}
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
