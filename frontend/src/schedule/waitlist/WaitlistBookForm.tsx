import { useId, useState, type FormEvent } from 'react';
import { DateTimeField } from '../../components/DateTimeField';
import { FormField } from '../../components/FormField';
import { InlineNotice } from '../../components/InlineNotice';
import { RepeatedTimeChoice } from '../../components/RepeatedTimeChoice';
import { useSubmission } from '../../components/useSubmission';
import type { Showing } from '../../helpers/localDateTime';
import type { Appointment, Staff, WaitlistEntry } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { readWaitlistBooking, startingGroomer } from './bookingChoice';

export interface WaitlistBookFormProps {
  entry: WaitlistEntry;
  petName: string | undefined;
  ownerName: string | undefined;
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  /** The date-and-time text, kept by the drawer from one entry to the next. */
  dateTime: string;
  onDateTimeChange: (value: string) => void;
  onBooked: (appointment: Appointment) => void;
  onBack: () => void;
}

/** Books one waiting pet into a slot and a groomer's lane. */
export function WaitlistBookForm({
  entry,
  petName,
  ownerName,
  groomers,
  dateTime,
  onDateTimeChange,
  onBooked,
  onBack,
}: WaitlistBookFormProps) {
  const { repository } = useRepository();
  const [groomerId, setGroomerId] = useState(() => startingGroomer(entry, groomers));
  const [showing, setShowing] = useState<Showing>();
  // The form gives way to the booked visit, so the button stays held until then.
  const { busy: booking, error, setError, submit } = useSubmission('Tolvane could not book that waitlist entry.', { keepAfterSuccess: true });
  const idPrefix = useId();

  async function book(event: FormEvent) {
    event.preventDefault();
    const reading = readWaitlistBooking(entry.id, dateTime, showing, groomerId);
    if ('error' in reading) {
      setError(reading.error);
      return;
    }
    await submit(async () => onBooked(await repository.bookFromWaitlist(reading.input)));
  }

  return (
    <form className="waitlist-book-form" noValidate onSubmit={book}>
      <h3>
        Book {petName ?? 'pet'} for {ownerName ?? 'their owner'}
      </h3>
      <div className="waitlist-book-form__fields">
        <FormField label="Date and time" htmlFor={`${idPrefix}-starts`} required>
          <DateTimeField id={`${idPrefix}-starts`} label="Visit" value={dateTime} onChange={onDateTimeChange} required autoFocus />
          <RepeatedTimeChoice value={dateTime} showing={showing} onChoose={setShowing} />
        </FormField>
        <FormField label="Groomer" htmlFor={`${idPrefix}-groomer`} required>
          <select id={`${idPrefix}-groomer`} value={groomerId} onChange={(event) => setGroomerId(event.target.value)}>
            {groomerId === '' && (
              <option value="" disabled>
                Choose a groomer
              </option>
            )}
            {groomers.map((groomer) => (
              <option key={groomer.id} value={groomer.id}>
                {groomer.displayName}
              </option>
            ))}
          </select>
        </FormField>
      </div>
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      <footer className="waitlist-book-actions">
        <button type="button" className="button button--quiet" onClick={onBack} disabled={booking}>
          Back to list
        </button>
        <button type="submit" className="button button--primary" disabled={booking}>
          {booking ? 'Booking…' : 'Book from waitlist'}
        </button>
      </footer>
    </form>
  );
}
