import { useId, useState, type FormEvent } from 'react';
import { FormField } from '../../components/FormField';
import { InlineNotice } from '../../components/InlineNotice';
import type { Appointment, Staff, WaitlistEntry } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { readWaitlistBooking, startingGroomer } from './bookingChoice';
import { failureSentence } from '../../helpers/failureSentence';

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

const bookFailureFallback = 'Tolvane could not book that waitlist entry.';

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
  const [error, setError] = useState<string>();
  const [booking, setBooking] = useState(false);
  const idPrefix = useId();

  async function book(event: FormEvent) {
    event.preventDefault();
    const reading = readWaitlistBooking(entry.id, dateTime, groomerId);
    if ('error' in reading) {
      setError(reading.error);
      return;
    }
    setBooking(true);
    setError(undefined);
    try {
      onBooked(await repository.bookFromWaitlist(reading.input));
    } catch (failure) {
      setError(failureSentence(failure, bookFailureFallback));
      setBooking(false);
    }
  }

  return (
    <form className="waitlist-book-form" onSubmit={book}>
      <h3>
        Book {petName ?? 'pet'} for {ownerName ?? 'their owner'}
      </h3>
      <div className="waitlist-book-form__fields">
        <FormField label="Date and time" htmlFor={`${idPrefix}-starts`} required>
          <input
            id={`${idPrefix}-starts`}
            type="datetime-local"
            value={dateTime}
            onChange={(event) => onDateTimeChange(event.target.value)}
            required
            autoFocus
          />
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
        <button type="button" className="text-button" onClick={onBack} disabled={booking}>
          Back to list
        </button>
        <button type="submit" className="primary-button" disabled={booking}>
          {booking ? 'Booking…' : 'Book from waitlist'}
        </button>
      </footer>
    </form>
  );
}
