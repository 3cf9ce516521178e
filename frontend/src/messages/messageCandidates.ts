// The appointments the front desk may text about: today and the next 60 days
// (or those of them the repository finds for a search), a first screenful at
// a time, with each visit's client, pet and groomer.
import { addDays, startOfDay } from 'date-fns';
import type { MessageCandidate } from '../messaging/messageFieldValues';
import { largestPageSize, loadPages } from '../repository/loadAllPages';
import { lookUpEach } from '../repository/lookUpEach';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Appointment, AppointmentListOptions, AppointmentStatus, MessageType, Pet } from '../repository/records';

/** Completed and no-show visits are not offered: there is nothing left to tell the client. */
export const candidateStatuses: AppointmentStatus[] = [
  'scheduled',
  'confirmed',
  'arrived',
  'checked_in',
  'in_progress',
  'ready_for_pickup',
  'cancelled',
];

export interface CandidateBook {
  candidates: MessageCandidate[];
  /** Every listed visit and pet, for the pickup text's "all pets of this visit". */
  appointments: Appointment[];
  pets: Pet[];
  /** How many visits the list holds in all; more than the candidates while pages remain unread. */
  total: number;
  /** Whether every visit of the list has been read. */
  complete: boolean;
}

/** Which visits the screen lists: its window and statuses, and the words searched for, as `listAppointments` filters them. */
export type CandidateScope = Pick<AppointmentListOptions, 'startsFrom' | 'startsBefore' | 'statuses' | 'search'>;

/**
 * From the local midnight that starts today to 61 days after it; or, for the
 * dashboard's follow-up, tomorrow's visits that are still only scheduled.
 */
export function candidateScope(now: Date, confirmationsOnly: boolean): CandidateScope {
  const today = startOfDay(now);
  if (confirmationsOnly) {
    const tomorrow = addDays(today, 1);
    return { startsFrom: tomorrow.toISOString(), startsBefore: addDays(tomorrow, 1).toISOString(), statuses: ['scheduled'] };
  }
  return { startsFrom: today.toISOString(), startsBefore: addDays(today, 61).toISOString(), statuses: candidateStatuses };
}

/** The visits listed when the screen opens: a screenful and more, so that it opens at once however full the book is. */
export const firstListed = 50;

/**
 * The first `listed` visits of the scope, each with
 * its client and pet; a visit whose client or pet is gone is left out.
 */
export async function loadMessageCandidates(
  repository: TolvaneRepository,
  scope: CandidateScope,
  listed: number,
): Promise<CandidateBook> {
  const pageSize = Math.min(listed, largestPageSize);
  const [{ records: appointments, total }, staff] = await Promise.all([
    loadPages((page) => repository.listAppointments({ ...scope, page, pageSize }), Math.ceil(listed / pageSize)),
    repository.listStaff(),
  ]);
  const [clients, pets] = await Promise.all([
    lookUpEach(
      appointments.map((appointment) => appointment.clientId),
      (id) => repository.getClient(id),
    ),
    lookUpEach(
      appointments.map((appointment) => appointment.petId),
      (id) => repository.getPet(id),
    ),
  ]);
  const groomers = new Map(staff.map((member) => [member.id, member]));
  const candidates: MessageCandidate[] = [];
  for (const appointment of appointments) {
    const client = clients.get(appointment.clientId);
    const pet = pets.get(appointment.petId);
    if (client === undefined || pet === undefined) continue;
    const groomer = appointment.groomerId == null ? undefined : groomers.get(appointment.groomerId);
    candidates.push({ appointment, client, pet, groomer });
  }
  candidates.sort((a, b) => (a.appointment.startsAt < b.appointment.startsAt ? -1 : a.appointment.startsAt > b.appointment.startsAt ? 1 : 0));
  return { candidates, appointments, pets: [...pets.values()], total, complete: appointments.length >= total };
}

/** The candidates, visits and pets of both books, each once (the first book's copy kept), with the first book's count. */
export function joinBooks(first: CandidateBook, second: CandidateBook | undefined): CandidateBook {
  if (second === undefined) return first;
  const once = <T>(records: readonly T[], key: (record: T) => string) => [...new Map(records.map((record) => [key(record), record])).values()];
  const id = (record: { id: string }) => record.id;
  return {
    ...first,
    candidates: once([...second.candidates, ...first.candidates], (each) => each.appointment.id),
    appointments: once([...second.appointments, ...first.appointments], id),
    pets: once([...second.pets, ...first.pets], id),
  };
}

/** The message a visit most likely needs, by its status. */
export function defaultMessageType(status: AppointmentStatus): MessageType {
  switch (status) {
    case 'ready_for_pickup':
      return 'ready_for_pickup';
    case 'cancelled':
      return 'cancellation';
    case 'confirmed':
      return 'reminder';
    default:
      return 'confirmation';
  }
}
