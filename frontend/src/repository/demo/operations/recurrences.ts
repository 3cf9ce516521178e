// Recurring series: a template visit repeated every few weeks, and later
// changes to the series as a whole.
import type {
  Appointment,
  CreateRecurrenceInput,
  RecurrenceCreated,
  RecurrenceRule,
  SeriesUpdateResult,
  UpdateRecurrenceSeriesInput,
} from '../../records';
import { notFound } from '../failures';
import { compareInstants, localDate, minutesBetween, plusLocalWeeks, plusMinutes } from '../instants';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { requireInstant, requireWholeNumber } from '../validation';
import { bookableGroomer, bookableParties, newAppointment, refreshNextAppointment, repeatSelections } from './booking';

function createRecurrence(store: DemoStore, input: CreateRecurrenceInput): RecurrenceCreated {
  const template = store.appointment(input.templateAppointmentId);
  bookableParties(store, template.clientId, template.petId);
  const intervalWeeks = requireWholeNumber(input.intervalWeeks, 'Recurrence interval', 1, 52);
  const occurrenceCount = requireWholeNumber(input.occurrenceCount, 'Occurrence count', 1, 60);
  const firstStartsAt = requireInstant(input.firstStartsAt, 'First recurrence date');
  const groomer = bookableGroomer(store, input.groomerId ?? template.groomerId);
  const services = repeatSelections(store, template, {
    unlinked: (name) => `${name} must be linked to an active service for recurrence.`,
    inactive: (name) => `${name} is inactive and cannot recur.`,
    reasonPrefix: 'Recurring at previous price: ',
    fallbackReason: 'prior appointment price',
  });
  const seriesId = store.checkedId('recurrence');
  // Every occurrence is checked before any is stored, so one conflict stops the whole series.
  const appointments = Array.from({ length: occurrenceCount }, (_, i) =>
    newAppointment(store, {
      clientId: template.clientId,
      petId: template.petId,
      groomerId: groomer?.id,
      startsAt: plusLocalWeeks(firstStartsAt, i * intervalWeeks),
      durationMinutes: minutesBetween(template.startsAt, template.endsAt),
      source: 'recurring',
      services,
      notes: template.notes,
      recurrenceSeriesId: seriesId,
      allowOverlap: input.allowOverlap,
    }),
  );
  const rule: RecurrenceRule = withoutAbsent({
    id: seriesId,
    clientId: template.clientId,
    petId: template.petId,
    groomerId: groomer?.id,
    intervalWeeks,
    occurrenceCount,
    startsOn: localDate(firstStartsAt),
    endsOn: localDate(appointments[appointments.length - 1]!.startsAt),
    active: true,
  });
  store.recurrences.set(rule.id, rule);
  for (const appointment of appointments) store.appointments.set(appointment.id, appointment);
  refreshNextAppointment(store, rule.clientId);
  store.audit(
    'recurrence.created',
    'recurring_appointment',
    rule.id,
    `Created ${occurrenceCount} appointments every ${intervalWeeks} weeks.`,
  );
  return { rule, appointments };
}

// Only visits still ahead are cancelled with their series; a pet already in the shop stays.
const cancellable = ['scheduled', 'confirmed', 'arrived'];

function updateRecurrenceSeries(store: DemoStore, input: UpdateRecurrenceSeriesInput): SeriesUpdateResult {
  const current = store.recurrences.get(input.seriesId);
  if (current === undefined) throw notFound('That recurring series no longer exists.');
  const series = [...store.appointments.values()]
    .filter((visit) => visit.recurrenceSeriesId === current.id)
    .sort((left, right) => compareInstants(left.startsAt, right.startsAt));
  const first = input.mode === 'all' ? 1 : Math.max(1, input.fromOccurrenceIndex ?? 1);
  const affected = series.slice(first - 1);
  const now = store.now();
  let rule = current;
  let cancelled = 0;
  let rescheduled = 0;

  const save = (visit: Appointment) => store.appointments.set(visit.id, { ...visit, updatedAt: now });
  if (input.cancel === true) {
    for (const visit of affected.filter((each) => cancellable.includes(each.status))) {
      save({ ...visit, status: 'cancelled', cancellationReason: 'Recurring series cancelled' });
      cancelled += 1;
    }
    rule = { ...current, active: false };
  } else if (input.intervalWeeks != null) {
    const intervalWeeks = requireWholeNumber(input.intervalWeeks, 'Recurrence interval', 1, 52);
    const anchor = affected[0];
    affected.forEach((visit, k) => {
      const startsAt = plusLocalWeeks(anchor!.startsAt, k * intervalWeeks);
      save({ ...visit, startsAt, endsAt: plusMinutes(startsAt, minutesBetween(visit.startsAt, visit.endsAt)) });
      rescheduled += 1;
    });
    rule = { ...current, intervalWeeks, occurrenceCount: input.occurrenceCount ?? current.occurrenceCount };
  }
  store.recurrences.set(rule.id, rule);
  refreshNextAppointment(store, rule.clientId);
  store.audit('recurrence.updated', 'recurring_appointment', rule.id, 'Recurring series updated');
  const message =
    input.cancel === true
      ? 'The recurring series was cancelled.'
      : `Updated the series: ${rescheduled} visits rescheduled.`;
  return { rule, cancelled, rescheduled, message };
}

export function recurrenceOperations({
  write,
}: DemoRunner): DemoOperations<'createRecurrence' | 'updateRecurrenceSeries'> {
  return {
    createRecurrence: (input) => write((store) => createRecurrence(store, input)),
    updateRecurrenceSeries: (input) => write((store) => updateRecurrenceSeries(store, input)),
  };
}
