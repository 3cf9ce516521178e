import { Check, Phone } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import { formatShortDateTime } from '../helpers/dates';
import { contactMethodLabel } from '../helpers/contactMethod';
import { PetWarningStrip } from '../visits/PetWarningStrip';
import { activeWarnings } from '../visits/visitFacts';
import { WorkflowPetHeader } from '../visits/WorkflowParts';
import type { Arrival } from './arrivalQueue';
import { BeforePhotos } from './BeforePhotos';
import { CareNotes } from './CareNotes';
import type { CheckInFormValues } from './checkInForm';
import { CheckInFields } from './CheckInFields';
import { VisitSummaryCards } from './VisitSummaryCards';
import type { useCheckIn } from './useCheckIn';
import { clientFullName } from '../helpers/clientName';

interface CheckInFormViewProps {
  arrival: Arrival;
  form: CheckInFormValues;
  checkIn: ReturnType<typeof useCheckIn>;
}

export function CheckInFormView({ arrival, form, checkIn }: CheckInFormViewProps) {
  const { appointment, pet, client, groomer } = arrival;
  const warnings = activeWarnings(pet);
  const submitLabel = checkIn.saving ? 'Checking in…' : checkIn.checkedIn ? 'Checked in' : `Check in ${pet.name}`;
  return (
    <form
      className="workflow-form"
      noValidate
      aria-label={`Check in ${pet.name}`}
      data-record-id={appointment.id}
      onSubmit={(event) => {
        event.preventDefault();
        void checkIn.submit();
      }}
    >
      <WorkflowPetHeader
        pet={pet}
        line={`${clientFullName(client)} · ${client.primaryPhone}`}
        side={
          <>
            <strong>{formatShortDateTime(appointment.startsAt)}</strong>
            <span>{groomer?.displayName ?? 'Unassigned'}</span>
          </>
        }
      />
      {warnings.length > 0 && (
        <PetWarningStrip title="Review before handling" warnings={warnings}>
          <label className="workflow-acknowledge">
            <input type="checkbox" checked={checkIn.acknowledged} onChange={(event) => checkIn.setAcknowledged(event.target.checked)} />
            I reviewed these warnings with the owner and the team.
          </label>
        </PetWarningStrip>
      )}
      <CareNotes pet={pet} />
      <VisitSummaryCards arrival={arrival} onUsePreviousGroom={checkIn.usePreviousGroom} />
      <CheckInFields form={form} onChange={(change) => checkIn.setForm((current) => current && { ...current, ...change })} />
      <BeforePhotos appointmentId={appointment.id} photos={checkIn.photos} setPhotos={checkIn.setPhotos} setNotices={checkIn.setNotices} />
      {checkIn.notices.error !== undefined && <InlineNotice tone="error">{checkIn.notices.error}</InlineNotice>}
      {checkIn.notices.success !== undefined && <InlineNotice tone="success">{checkIn.notices.success}</InlineNotice>}
      <footer className="workflow-sticky-actions">
        <span className="workflow-sticky-actions__contact">
          <Phone size={14} aria-hidden="true" /> Contact preference: {contactMethodLabel(form.preferredContactMethod)}
        </span>
        {/* Checked in, it stays in the Tab order, so the keyboard stays with this visit after its check-in. */}
        <button
          type="submit"
          className="button button--primary button--large"
          disabled={checkIn.saving || (checkIn.warningsPending && !checkIn.checkedIn)}
          aria-disabled={checkIn.checkedIn || undefined}
        >
          <Check size={16} aria-hidden="true" />
          <span className="workflow-sticky-actions__label" title={submitLabel}>
            {submitLabel}
          </span>
        </button>
      </footer>
    </form>
  );
}
