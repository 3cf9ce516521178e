import { useState } from 'react';
import { InlineNotice } from '../../components/InlineNotice';
import { LoadingPanel } from '../../components/LoadingPanel';
import { ModalDialog } from '../../components/ModalDialog';
import { localDateTimeValueAt } from '../../helpers/localDateTime';
import type { Appointment, Staff, WaitlistEntry } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { RemoveEntryDialog } from './RemoveEntryDialog';
import { useMarkContacted } from './useMarkContacted';
import { useRemovalHandOver } from './useRemovalHandOver';
import { useWaitlist } from './useWaitlist';
import { WaitlistBookForm } from './WaitlistBookForm';
import { WaitlistList } from './WaitlistList';
import { bookedSentence } from './waitlistText';
import './waitlist.css';

export interface WaitlistDrawerProps {
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  onClose: () => void;
}

const emptyText =
  'No pets are waiting. Add waitlist entries from the client record to track demand for open slots.';

/** The pets waiting for an opening, and booking one of them into a slot. */
export function WaitlistDrawer({ groomers, onClose }: WaitlistDrawerProps) {
  const { refresh } = useRepository();
  const { entries, names, loadError } = useWaitlist();
  const [dateTime, setDateTime] = useState(() => localDateTimeValueAt(1, 9));
  const [bookingEntry, setBookingEntry] = useState<WaitlistEntry>();
  const [success, setSuccess] = useState<string>();
  const [actionError, setActionError] = useState<string>();
  const removal = useRemovalHandOver();
  const petName = (entry: WaitlistEntry) => names.pets.get(entry.petId);
  const ownerName = (entry: WaitlistEntry) => names.owners.get(entry.clientId);
  const { busyEntryId, markContacted } = useMarkContacted(
    (entry) => setSuccess(`${petName(entry) ?? 'Pet'} marked contacted.`),
    setActionError,
  );

  const startAction = () => {
    setSuccess(undefined);
    setActionError(undefined);
  };

  if (removal.pending !== undefined) {
    const { entry, step } = removal.pending;
    if (step === 'leaving') return null;
    return (
      <RemoveEntryDialog
        entry={entry}
        petName={petName(entry)}
        ownerName={ownerName(entry)}
        onCancel={removal.end}
        onRemoved={() => {
          setSuccess(`${petName(entry) ?? 'Pet'} removed from the waitlist.`);
          removal.end();
          refresh();
        }}
      />
    );
  }

  function booked(entry: WaitlistEntry, appointment: Appointment) {
    setSuccess(bookedSentence(petName(entry), appointment.startsAt));
    setBookingEntry(undefined);
    refresh();
  }

  function body() {
    if (bookingEntry !== undefined) {
      return (
        <WaitlistBookForm
          entry={bookingEntry}
          petName={petName(bookingEntry)}
          ownerName={ownerName(bookingEntry)}
          groomers={groomers}
          dateTime={dateTime}
          onDateTimeChange={setDateTime}
          onBooked={(appointment) => booked(bookingEntry, appointment)}
          onBack={() => setBookingEntry(undefined)}
        />
      );
    }
    if (entries === undefined) return loadError === undefined ? <LoadingPanel message="Loading the waitlist…" /> : null;
    if (entries.length === 0) return loadError === undefined ? <p className="waitlist-empty">{emptyText}</p> : null;
    return (
      <WaitlistList
        entries={entries}
        names={names}
        busyEntryId={busyEntryId}
        onBook={(entry) => {
          startAction();
          setBookingEntry(entry);
        }}
        onMarkContacted={(entry) => {
          startAction();
          void markContacted(entry);
        }}
        onRemove={(entry) => {
          startAction();
          removal.begin(entry);
        }}
      />
    );
  }

  return (
    <ModalDialog title="Waitlist" onClose={onClose} className="waitlist-drawer">
      <div className="waitlist-body">
        {success !== undefined && <InlineNotice tone="success">{success}</InlineNotice>}
        {bookingEntry === undefined && loadError !== undefined && <InlineNotice tone="error">{loadError}</InlineNotice>}
        {bookingEntry === undefined && actionError !== undefined && (
          <InlineNotice tone="error">{actionError}</InlineNotice>
        )}
        {body()}
      </div>
    </ModalDialog>
  );
}
