// The save sequence of the booking panel. A visit once booked is never booked
// again: the progress a failed attempt made is handed back, and the next
// attempt runs only the steps that are still open (the last groom, the repeat).
import type { TolvaneRepository } from '../../repository/RepositoryClient';
import type { Appointment, Instant, Service } from '../../repository/records';
import type { BookingDraft } from './bookingDraft';
import { bookingSentences, buildBookingInput, buildRecurrenceInput, buildServiceLines, readFutureAppointments } from './bookingInput';
import { failureSentence } from '../../helpers/failureSentence';

export type BookingRepository = Pick<TolvaneRepository, 'getClient' | 'bookAppointment' | 'useLastGroom' | 'createRecurrence'>;

export interface SaveProgress {
  /** The visit this panel booked; set once `bookAppointment` answered. */
  booked?: Appointment;
  lastGroomApplied: boolean;
}

export const noProgress: SaveProgress = { lastGroomApplied: false };

export interface SaveRequest {
  draft: BookingDraft;
  services: readonly Service[];
  startsAt: Instant;
  /** The chosen pet has a completed groom the visit can copy. */
  hasLastGroom: boolean;
}

export type SaveOutcome =
  | { saved: true; appointment: Appointment }
  | { saved: false; error: string; progress: SaveProgress };

/**
 * Runs what is left of the save: the checks and the booking unless a visit is
 * already booked, then "Use Last Groom" unless it was applied, then the repeat.
 * A failure answers its sentence with the progress made so far.
 */
export async function saveBooking(
  repository: BookingRepository,
  request: SaveRequest,
  progress: SaveProgress,
): Promise<SaveOutcome> {
  let current = progress;
  const { draft } = request;
  if (draft.repeatWeeks > 0 && readFutureAppointments(draft.futureAppointments) === undefined) {
    return { saved: false, error: bookingSentences.futureAppointments, progress: current };
  }
  try {
    let booked = current.booked;
    if (booked === undefined) {
      const answer = await book(repository, request);
      if (typeof answer === 'string') return { saved: false, error: answer, progress: current };
      booked = answer;
      current = { ...current, booked };
    }
    if (draft.useLastGroom && request.hasLastGroom && !current.lastGroomApplied) {
      await repository.useLastGroom(booked.id);
      current = { ...current, lastGroomApplied: true };
    }
    if (draft.repeatWeeks > 0) await repository.createRecurrence(buildRecurrenceInput(booked, draft));
    return { saved: true, appointment: booked };
  } catch (failure) {
    return { saved: false, error: failureSentence(failure, bookingSentences.saveFallback), progress: current };
  }
}

/** Checks the draft and books the visit; answers the sentence that stopped it, if any. */
async function book(repository: BookingRepository, { draft, services, startsAt }: SaveRequest): Promise<Appointment | string> {
  const { pet } = draft;
  if (pet === undefined || draft.selectedServiceIds.length === 0) return bookingSentences.selectPetAndService;
  const owner = await repository.getClient(pet.clientId);
  if (owner === null) return bookingSentences.noOwner;
  const lines = buildServiceLines(services, draft);
  if ('error' in lines) return lines.error;
  return repository.bookAppointment(buildBookingInput(draft, pet, owner.id, startsAt, lines.lines));
}
