import { format, parseISO } from 'date-fns';
import { TriangleAlert, UserPlus } from 'lucide-react';
import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { FormActions } from '../../components/FormActions';
import { ModalDialog } from '../../components/ModalDialog';
import { focusableWithin } from '../../components/useFocusTrap';
import { readLocalDateTime, showingOf, toLocalDateTimeValue, typedInstant } from '../../helpers/localDateTime';
import type { Appointment, Id, Pet, Staff, WeeklyBusinessHours } from '../../repository/records';
import { nextFreeStart } from '../bookingProposal';
import { BookingFields } from './BookingFields';
import { groomerFor, initialBookingDraft, withChosenPet, type BookingDraft } from './bookingDraft';
import { bookingSentences, estimatePriceCents, selectedServices } from './bookingInput';
import { LastGroomCard } from './LastGroomCard';
import { NewHouseholdForm } from './NewHouseholdForm';
import { PetSearch } from './PetSearch';
import { PriceConfirmation } from './PriceConfirmation';
import { RepeatOptions } from './RepeatOptions';
import { SelectedPet } from './SelectedPet';
import { ServicePicker } from './ServicePicker';
import { useBookingSave } from './useBookingSave';
import { useBookingServices, useLastGroomRecord } from './useBookingLoads';
import { useNewHousehold } from './useNewHousehold';
import { useProposedStart } from './useProposedStart';
import './booking.css';

export interface BookingDialogProps {
  /** The start the person picked, or where the panel looks for a start to propose; an RFC 3339 instant. */
  startsAt: string;
  /** Whether the person picked the start (a slot of a lane) rather than the schedule proposing it. */
  startChosen?: boolean;
  /** The shop's hours, inside which a proposed visit must fit. */
  businessHours: WeeklyBusinessHours;
  proposedGroomerId?: string;
  /** The groomers of the schedule's loaded range, in lane order. */
  groomers: readonly Pick<Staff, 'id' | 'displayName'>[];
  onClose: () => void;
  onBooked: (appointment: Appointment) => void;
}

/** The fast-booking panel of the schedule: find or add the pet, pick and price services, book. */
export function BookingDialog({
  startsAt,
  startChosen = false,
  businessHours,
  proposedGroomerId,
  groomers,
  onClose,
  onBooked,
}: BookingDialogProps) {
  const id = useId();
  const [draft, setDraft] = useState(initialBookingDraft);
  const [start, setStart] = useState(() =>
    toLocalDateTimeValue(startChosen ? parseISO(startsAt) : nextFreeStart(parseISO(startsAt), draft.durationMinutes, businessHours, [])),
  );
  const [showing, setShowing] = useState(() => showingOf(startsAt));
  const [startEdited, setStartEdited] = useState(false);
  // The pet search's text when a pet was chosen from it, shown again by "Change pet".
  const [searchText, setSearchText] = useState('');
  const [newHouseholdShown, setNewHouseholdShown] = useState(false);
  const [error, setError] = useState<string>();
  const update = (change: Partial<BookingDraft>) => setDraft((current) => ({ ...current, ...change }));

  const servicesLoad = useBookingServices();
  const services = servicesLoad.data?.items ?? [];
  const lastGroom = useLastGroomRecord(draft.pet?.id);
  const { saving, booked, save } = useBookingSave(onBooked, setError);
  const locked = booked !== undefined;
  const groomerId = groomerFor(draft, proposedGroomerId, groomers);

  // Until the person sets the time, the start follows the groomer and the length
  // to the first slot the whole visit fits.
  const proposing = !startChosen && !startEdited && !locked;
  const proposed = useProposedStart(startsAt, proposing, groomerId, draft.durationMinutes, businessHours);
  const proposal = proposed.start?.toISOString();
  const [shownProposal, setShownProposal] = useState<string>();
  if (proposal !== undefined && proposal !== shownProposal) {
    setShownProposal(proposal);
    setStart(toLocalDateTimeValue(parseISO(proposal)));
    setShowing(showingOf(proposal));
  }

  const details = useRef<HTMLFormElement>(null);
  const choosePet = (pet: Pet) => {
    setDraft((current) => withChosenPet(current, pet, groomers));
    setNewHouseholdShown(false);
    // The search or the new-household form that held the focus goes away with the choice:
    // the focus goes on to the details, which stay, rather than to the page.
    if (details.current !== null) focusableWithin(details.current)[0]?.focus();
  };
  const household = useNewHousehold(choosePet, setError);

  const setPerService = (key: 'priceTexts' | 'adjustmentReasons') => (serviceId: Id, text: string) =>
    setDraft((current) => ({ ...current, [key]: { ...current[key], [serviceId]: text } }));

  const startReading = readLocalDateTime(start, showing);
  const startInstant = startReading !== undefined && 'instant' in startReading ? startReading.instant : undefined;

  /** The start to book, or the sentence that stops the save. A proposal left untouched never books into the past. */
  function startToBook(): { instant: string } | { error: string } {
    const typed = typedInstant(start, showing, bookingSentences.unreadableStart);
    if ('error' in typed) return typed;
    const proposalPassed = !startChosen && !startEdited && new Date(typed.instant) < new Date();
    if (proposalPassed) return { error: bookingSentences.proposedStartPassed(format(parseISO(typed.instant), 'h:mm a')) };
    return typed;
  }

  // A save asked for while the start is still being worked out for a new
  // groomer or length waits for it: the start shown then is the last one's.
  const [saveOnProposal, setSaveOnProposal] = useState(false);
  useEffect(() => {
    if (!saveOnProposal || proposed.pending) return;
    setSaveOnProposal(false);
    details.current?.requestSubmit();
  }, [saveOnProposal, proposed.pending]);

  function submit(event: FormEvent) {
    event.preventDefault();
    if (proposed.pending) {
      setSaveOnProposal(true);
      return;
    }
    const unfinished = draft.pet === undefined || draft.selectedServiceIds.length === 0;
    // The save names a missing pet or service first; once booked, only the later steps are left.
    const checked = locked || unfinished ? { instant: startInstant ?? startsAt } : startToBook();
    if ('error' in checked) {
      void save({ refused: checked.error });
      return;
    }
    void save({ draft: { ...draft, groomerId }, services, startsAt: checked.instant, hasLastGroom: lastGroom != null });
  }

  const priced = selectedServices(services, draft.selectedServiceIds);
  return (
    <ModalDialog
      title="New appointment"
      eyebrow="FAST BOOKING"
      closeLabel="Close booking"
      onClose={onClose}
      closable={!saving}
      backdropClassName="booking-layer"
      className="booking-panel"
    >
      <div className="booking-body">
        <p className="booking-start">{format(parseISO(locked ? booked.startsAt : (startInstant ?? startsAt)), 'EEEE, MMMM d · h:mm a')}</p>
        {error !== undefined && (
          <p className="form-error" role="alert">
            <TriangleAlert size={16} aria-hidden="true" />
            {error}
          </p>
        )}
        {locked && (
          <p className="schedule-notice" role="status">
            The appointment is booked. Saving again finishes only the steps that did not go through; it will not book the
            visit twice.
          </p>
        )}

        {draft.pet === undefined ? (
          <section className="booking-step" aria-label="Pet">
            <PetSearch
              initialText={searchText}
              onChoose={(pet, text) => {
                setSearchText(text);
                choosePet(pet);
              }}
            />
            <button
              type="button"
              className="booking-new-toggle"
              aria-expanded={newHouseholdShown}
              onClick={() => setNewHouseholdShown((shown) => !shown)}
            >
              <UserPlus size={15} aria-hidden="true" />
              New client &amp; pet
            </button>
            {newHouseholdShown && (
              <NewHouseholdForm createdClient={household.createdClient} adding={household.adding} onAdd={household.add} />
            )}
          </section>
        ) : (
          <section className="booking-step" aria-label="Pet">
            <SelectedPet pet={draft.pet} onChange={() => update({ pet: undefined })} locked={locked} />
            <LastGroomCard
              record={lastGroom}
              useLastGroom={draft.useLastGroom}
              onToggle={() => update({ useLastGroom: !draft.useLastGroom })}
            />
          </section>
        )}

        <form ref={details} className="booking-form" noValidate onSubmit={submit} aria-label="Appointment details">
          <ServicePicker
            services={services}
            loadError={servicesLoad.error}
            selectedIds={draft.selectedServiceIds}
            onChange={(selectedServiceIds) => update({ selectedServiceIds })}
            disabled={locked}
          />
          {priced.length > 0 && (
            <PriceConfirmation
              services={priced}
              priceTexts={draft.priceTexts}
              adjustmentReasons={draft.adjustmentReasons}
              onPriceChange={setPerService('priceTexts')}
              onReasonChange={setPerService('adjustmentReasons')}
              disabled={locked}
            />
          )}
          <BookingFields
            start={start}
            onStartChange={(value) => {
              setStart(value);
              setStartEdited(true);
            }}
            startShowing={showing}
            onStartShowingChange={(chosen) => {
              setShowing(chosen);
              setStartEdited(true);
            }}
            groomers={groomers}
            groomerId={groomerId}
            onGroomerChange={(groomerId) => update({ groomerId })}
            durationMinutes={draft.durationMinutes}
            onDurationChange={(durationMinutes) => update({ durationMinutes })}
            estimatedPriceCents={estimatePriceCents(services, draft)}
            disabled={locked}
          />
          <RepeatOptions
            source={draft.source}
            onSourceChange={(source) => update({ source })}
            repeatWeeks={draft.repeatWeeks}
            onRepeatChange={(repeatWeeks) => update({ repeatWeeks })}
            futureAppointments={draft.futureAppointments}
            onFutureAppointmentsChange={(futureAppointments) => update({ futureAppointments })}
            booked={locked}
          />
          <div className="booking-notes form-field form-field--full">
            <label htmlFor={`${id}-notes`}>Appointment notes</label>
            <textarea
              id={`${id}-notes`}
              rows={2}
              value={draft.notes}
              onChange={(event) => update({ notes: event.target.value })}
              placeholder="Owner request or front-desk note"
              disabled={locked}
            />
          </div>
          <div className="booking-overlap">
            <input
              id={`${id}-overlap`}
              type="checkbox"
              checked={draft.allowOverlap}
              onChange={(event) => update({ allowOverlap: event.target.checked })}
              aria-describedby={`${id}-overlap-hint`}
            />
            <label htmlFor={`${id}-overlap`}>Allow intentional overlap</label>
            <p id={`${id}-overlap-hint`}>Use only after confirming this groomer can safely take both pets.</p>
          </div>
          <FormActions submitLabel="Save appointment" onCancel={onClose} busy={saving} />
        </form>
      </div>
    </ModalDialog>
  );
}
