// The waitlist: clients waiting for an opening, and booking them into one.
// An entry is waiting, contacted, booked, cancelled (closed by staff) or
// expired; it is booked once, with the groomer the booking names.
import type {
  Appointment,
  BookFromWaitlistInput,
  Id,
  WaitlistEntry,
  WaitlistEntryInput,
  WaitlistStatus,
  WaitlistUpdateInput,
} from '../../records';
import { conflict, invalid, invalidTransition, notFound } from '../failures';
import { compareInstants } from '../instants';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { optionalText, requireDateOnly } from '../validation';
import { bookAppointment } from './booking';

/** The statuses staff may set by hand, as they are stored: a closed entry is kept as cancelled. */
const settableStatuses: Readonly<Record<string, WaitlistStatus>> = {
  waiting: 'waiting',
  contacted: 'contacted',
  closed: 'cancelled',
  cancelled: 'cancelled',
};

const compareTexts = (left: string, right: string) => (left < right ? -1 : left > right ? 1 : 0);

/** By status word, then highest priority, then oldest; at most 500. */
function listWaitlistEntries(store: DemoStore, status: WaitlistStatus | null | undefined): WaitlistEntry[] {
  return [...store.waitlistEntries.values()]
    .filter((entry) => status == null || entry.status === status)
    .sort(
      (left, right) =>
        compareTexts(left.status, right.status) ||
        right.priority - left.priority ||
        compareInstants(left.createdAt, right.createdAt),
    )
    .slice(0, 500);
}

const clockTime = /^([01]\d|2[0-3]):[0-5]\d$/;

/** The trimmed wish, or nothing when it is absent or blank. */
const wish = (value: string | null | undefined) => optionalText(value);

/** The wished times and dates, checked in the order and with the sentences of the desktop. */
function checkedWishes(input: WaitlistEntryInput) {
  const startTime = wish(input.preferredStartTime);
  const endTime = wish(input.preferredEndTime);
  const desiredFrom = wish(input.desiredFrom);
  const desiredUntil = wish(input.desiredUntil);
  if ([startTime, endTime].some((time) => time !== undefined && !clockTime.test(time))) {
    throw invalid('Enter times in HH:MM format.');
  }
  if (startTime !== undefined && endTime !== undefined && endTime <= startTime) {
    throw invalid('The preferred end time must be after the start time.');
  }
  for (const date of [desiredFrom, desiredUntil]) {
    if (date !== undefined) requireDateOnly(date, 'Desired date', 'Enter a valid date and time.');
  }
  // Every key is set, so a blank wish sent by the caller is not kept.
  return { preferredStartTime: startTime, preferredEndTime: endTime, desiredFrom, desiredUntil };
}

function addWaitlistEntry(store: DemoStore, input: WaitlistEntryInput): WaitlistEntry {
  if (input.serviceIds.length === 0) throw invalid('Choose at least one service for the waitlist entry.');
  const weekdays = input.preferredWeekdays ?? [];
  if (!weekdays.every((day) => Number.isInteger(day) && day >= 0 && day <= 6)) throw invalid('Choose valid weekdays.');
  if (input.desiredFrom != null && input.desiredUntil != null && input.desiredUntil.trim() < input.desiredFrom.trim()) {
    throw invalid('The waitlist date range ends before it begins.');
  }
  const client = store.clients.get(input.clientId);
  const pet = store.pets.get(input.petId);
  if (client?.accountStatus !== 'active' || pet?.clientId !== client.id || pet.status !== 'active') {
    throw invalidTransition('The selected client and pet must both be active, and the pet must belong to that client.');
  }
  if (!input.serviceIds.every((serviceId) => store.services.get(serviceId)?.active === true)) {
    throw invalidTransition('Waitlist services must be active services.');
  }
  const wishes = checkedWishes(input);
  const entry = withoutAbsent({
    id: store.newId('waitlist'),
    ...input,
    ...wishes,
    preferredWeekdays: weekdays,
    priority: Math.min(100, Math.max(-100, input.priority ?? 0)),
    notes: optionalText(input.notes) ?? '',
    status: 'waiting' as const,
    createdAt: store.now(),
  }) as WaitlistEntry;
  store.waitlistEntries.set(entry.id, entry);
  store.audit('waitlist.created', 'waitlist_entry', entry.id, 'Waitlist entry added');
  return entry;
}

function entryOf(store: DemoStore, entryId: Id): WaitlistEntry {
  const entry = store.waitlistEntries.get(entryId);
  if (entry === undefined) throw notFound('That waitlist entry no longer exists.');
  return entry;
}

function updateWaitlistEntry(store: DemoStore, entryId: Id, input: WaitlistUpdateInput): WaitlistEntry {
  const current = entryOf(store, entryId);
  let status = current.status;
  if (input.status != null) {
    if (input.status === 'booked') throw invalid('Book the waitlist entry through the booking flow instead.');
    const stored = Object.hasOwn(settableStatuses, input.status) ? settableStatuses[input.status] : undefined;
    if (stored === undefined) throw invalid('Choose a valid waitlist status.');
    status = stored;
  }
  if (input.contacted === true && status === 'waiting') status = 'contacted';
  const notes = input.notes === undefined ? current.notes : (optionalText(input.notes) ?? '');
  const entry: WaitlistEntry = { ...current, status, notes };
  store.waitlistEntries.set(entry.id, entry);
  store.audit('waitlist.updated', 'waitlist_entry', entry.id, 'Waitlist entry updated');
  return entry;
}

function bookFromWaitlist(store: DemoStore, input: BookFromWaitlistInput): Appointment {
  const entry = entryOf(store, input.entryId);
  if (entry.status === 'booked') throw conflict('This waitlist entry is already booked.');
  if (entry.status === 'cancelled' || entry.status === 'expired')
    throw invalidTransition('That waitlist entry is no longer active.');
  const services = entry.serviceIds.flatMap((serviceId) => store.services.get(serviceId) ?? []);
  const appointment = bookAppointment(store, {
    clientId: entry.clientId,
    petId: entry.petId,
    groomerId: input.groomerId,
    startsAt: input.startsAt,
    startLabel: 'Start time',
    durationMinutes: services.reduce((sum, service) => sum + service.defaultDurationMinutes, 0),
    source: 'waitlist',
    services: services.map((service) => ({ serviceId: service.id })),
    notes: 'Booked from the waitlist',
    allowOverlap: input.allowOverlap,
  });
  store.waitlistEntries.set(entry.id, { ...entry, status: 'booked' });
  return appointment;
}

export function waitlistOperations({
  read,
  write,
}: DemoRunner): DemoOperations<
  'listWaitlistEntries' | 'addWaitlistEntry' | 'updateWaitlistEntry' | 'bookFromWaitlist'
> {
  return {
    listWaitlistEntries: (status) => read((store) => listWaitlistEntries(store, status)),
    addWaitlistEntry: (input) => write((store) => addWaitlistEntry(store, input)),
    updateWaitlistEntry: (entryId, input) => write((store) => updateWaitlistEntry(store, entryId, input)),
    bookFromWaitlist: (input) => write((store) => bookFromWaitlist(store, input)),
  };
}
