import { Calendar, CalendarCheck, Clock, Repeat, Scissors, User } from 'lucide-react';
import { DateField } from '../../components/DateField';
import { InlineNotice } from '../../components/InlineNotice';
import { RepeatedTimeChoice } from '../../components/RepeatedTimeChoice';
import { TimeField } from '../../components/TimeField';
import { formatShortDateTime } from '../../helpers/dates';
import { formatCents, sumCents } from '../../helpers/money';
import type { Appointment, Staff } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData } from '../../repository/useAsyncData';
import { CadencePicker } from './CadencePicker';
import { RebookingResult } from './RebookingResult';
import { SeriesActions } from './SeriesActions';
import { useRebookingForm } from './useRebookingForm';
import { whenText } from './proposal';
import { clientFullName } from '../../helpers/clientName';

interface RebookingPanelProps {
  sourceAppointmentId: string;
  /** The groomers a visit may be booked with. */
  groomers: readonly Staff[];
}

/** Books the pet's next visit, or a series, from the visit just checked out. */
export function RebookingPanel({ sourceAppointmentId, groomers }: RebookingPanelProps) {
  const { repository, revision } = useRepository();
  // The checkout screen holds the visits still waiting for pickup, not the one
  // just checked out: the source is read on its own, as it is now, with its pet
  // and their owner.
  const loaded = useAsyncData(
    async () => {
      const source = await repository.getAppointment(sourceAppointmentId);
      if (source === null) return null;
      const [pet, client] = await Promise.all([repository.getPet(source.petId), repository.getClient(source.clientId)]);
      return pet === null || client === null ? null : { source, pet, client };
    },
    [repository, sourceAppointmentId],
    [revision],
  );
  if (loaded.data === undefined)
    return loaded.error !== undefined ? (
      <InlineNotice tone="error">{loaded.error}</InlineNotice>
    ) : (
      <p className="workflow-loading workflow-loading--small" role="status">
        Preparing rebooking…
      </p>
    );
  if (loaded.data === null) return <InlineNotice tone="error">The source appointment could not be found.</InlineNotice>;
  const { source, pet, client } = loaded.data;
  return (
    <RebookingForm
      key={source.id}
      source={source}
      petName={pet.name}
      petBreed={pet.breed ?? ''}
      clientName={clientFullName(client)}
      groomers={groomers}
    />
  );
}

interface RebookingFormProps {
  source: Appointment;
  petName: string;
  petBreed: string;
  clientName: string;
  groomers: readonly Staff[];
}

function RebookingForm({ source, petName, petBreed, clientName, groomers }: RebookingFormProps) {
  const form = useRebookingForm(source);
  if (form.result !== undefined) return <RebookingResult result={form.result} petName={petName} />;

  const minutes = Math.max(0, Math.round((Date.parse(source.endsAt) - Date.parse(source.startsAt)) / 60_000));
  const servicesCents = sumCents(source.services.map((line) => line.adjustedPriceCents * line.quantity));
  const recurring = form.mode === 'recurring';
  return (
    <section className="rebooking-panel" aria-labelledby="rebooking-title">
      <header className="rebooking-panel__header">
        <div>
          <p className="panel__eyebrow">KEEP THE ROUTINE</p>
          <h2 id="rebooking-title">Book next appointment</h2>
          <p>Services, duration, groomer, and prior price carry forward automatically.</p>
        </div>
        <span className="mini-avatar" aria-hidden="true">
          {petName.charAt(0)}
        </span>
      </header>
      <div className="rebooking-source-summary">
        <p>
          <User size={15} aria-hidden="true" />
          <span>
            <strong>{clientName}</strong>
            <small>
              {petName} · {petBreed}
            </small>
          </span>
        </p>
        <p>
          <Scissors size={15} aria-hidden="true" />
          <span>
            <strong>{source.services.map((line) => line.serviceName).join(', ')}</strong>
            <small>
              {minutes} min · {formatCents(servicesCents)}
            </small>
          </span>
        </p>
      </div>
      <div className="segmented-control" role="group" aria-label="Rebooking type">
        <button type="button" className={recurring ? undefined : 'active'} aria-pressed={!recurring} onClick={() => form.setMode('single')}>
          <Calendar size={13} aria-hidden="true" /> One appointment
        </button>
        <button type="button" className={recurring ? 'active' : undefined} aria-pressed={recurring} onClick={() => form.setMode('recurring')}>
          <Repeat size={13} aria-hidden="true" /> Recurring series
        </button>
      </div>
      {source.recurrenceSeriesId != null && <SeriesActions form={form} />}
      <form
        className="rebooking-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void form.book();
        }}
      >
        <CadencePicker form={form} />
        <div className="rebooking-fields">
          <div className="form-field">
            <label htmlFor="rebooking-date">Next appointment date</label>
            <DateField id="rebooking-date" required value={form.when.date} onChange={(date) => form.setWhen({ ...form.when, date })} />
          </div>
          <div className="form-field">
            <label htmlFor="rebooking-time">Time</label>
            <TimeField
              id="rebooking-time"
              label="Next appointment time"
              required
              value={form.when.time}
              onChange={(time) => form.setWhen({ ...form.when, time })}
            />
          </div>
          <label className="form-field">
            <span>Groomer</span>
            <select aria-label="Rebooking groomer" value={form.groomerId} onChange={(event) => form.setGroomerId(event.target.value)}>
              <option value="">Unassigned</option>
              {groomers.map((member) => (
                <option key={member.id} value={member.id}>
                  {member.displayName}
                </option>
              ))}
            </select>
          </label>
          {recurring && (
            <label className="form-field">
              <span>Number of future visits</span>
              <input type="number" required min={1} max={60} step={1} value={form.countText} onChange={(event) => form.setCountText(event.target.value)} />
            </label>
          )}
        </div>
        <RepeatedTimeChoice value={whenText(form.when)} showing={form.when.showing} onChoose={(showing) => form.setWhen({ ...form.when, showing })} />
        <div className="rebooking-overlap">
          <input
            id="rebooking-overlap"
            type="checkbox"
            aria-describedby="rebooking-overlap-line"
            checked={form.allowOverlap}
            onChange={(event) => form.setAllowOverlap(event.target.checked)}
          />
          <span>
            <label htmlFor="rebooking-overlap">Allow an intentional schedule overlap</label>
            <small id="rebooking-overlap-line">Leave off unless a receptionist has reviewed the conflict.</small>
          </span>
        </div>
        {form.error !== undefined && <InlineNotice tone="error">{form.error}</InlineNotice>}
        <footer className="rebooking-actions">
          <span>
            <Clock size={14} aria-hidden="true" /> Previous visit: {formatShortDateTime(source.startsAt)}
          </span>
          <button type="submit" className="button button--primary button--large" disabled={form.booking}>
            <CalendarCheck size={16} aria-hidden="true" />
            {form.booking ? 'Booking…' : recurring ? `Book ${form.countText} appointments` : 'Book next appointment'}
          </button>
        </footer>
      </form>
    </section>
  );
}
