import { describe, expect, it, vi } from 'vitest';
import { RepositoryError } from '../../repository/RepositoryError';
import type { Appointment, Client, Pet, Service } from '../../repository/records';
import { initialBookingDraft, type BookingDraft } from './bookingDraft';
import { noProgress, saveBooking, type BookingRepository, type SaveRequest } from './saveBooking';

const visit = { id: 'visit-1', startsAt: '2025-03-04T15:00:00.000Z', groomerId: 'groomer-1' } as Appointment;
const pet = { id: 'pet-1', clientId: 'client-1', warnings: [] } as unknown as Pet;
const menu = [{ id: 'full', name: 'Full Groom', defaultPriceCents: 7200 } as Service];

/** A repository that books `visit`; each step may be told to fail once. */
function fakeRepository(failOnce: Partial<Record<keyof BookingRepository, unknown>> = {}) {
  const failing = new Map(Object.entries(failOnce));
  const step =
    <T,>(name: keyof BookingRepository, answer: T) =>
    async () => {
      if (failing.has(name)) {
        const failure = failing.get(name);
        failing.delete(name);
        throw failure;
      }
      return answer;
    };
  return {
    getClient: vi.fn(step('getClient', { id: 'client-1' } as Client)),
    bookAppointment: vi.fn(step('bookAppointment', visit)),
    useLastGroom: vi.fn(step('useLastGroom', { appointmentId: visit.id })),
    createRecurrence: vi.fn(step('createRecurrence', { rule: {}, appointments: [] })),
  } as unknown as { [K in keyof BookingRepository]: ReturnType<typeof vi.fn> & BookingRepository[K] };
}

function request(change: Partial<BookingDraft> = {}, hasLastGroom = true): SaveRequest {
  const draft = { ...initialBookingDraft(), groomerId: 'groomer-1', pet, selectedServiceIds: ['full'], ...change };
  return { draft, services: menu, startsAt: visit.startsAt, hasLastGroom };
}

describe('saveBooking', () => {
  it('books, copies the last groom and repeats, in that order', async () => {
    const repository = fakeRepository();
    const outcome = await saveBooking(repository, request({ useLastGroom: true, repeatWeeks: 4, futureAppointments: '3' }), noProgress);
    expect(outcome).toEqual({ saved: true, appointment: visit });
    expect(repository.useLastGroom).toHaveBeenCalledWith('visit-1');
    expect(repository.createRecurrence).toHaveBeenCalledWith(
      expect.objectContaining({ templateAppointmentId: 'visit-1', intervalWeeks: 4, occurrenceCount: 3 }),
    );
  });

  it('after a failed repeat, a retry repeats without booking the visit or copying the groom again', async () => {
    const repository = fakeRepository({ createRecurrence: new RepositoryError('The groomer already has an appointment during this time.') });
    const draft = { useLastGroom: true, repeatWeeks: 2 };
    const first = await saveBooking(repository, request(draft), noProgress);
    expect(first).toEqual({
      saved: false,
      error: 'The groomer already has an appointment during this time.',
      progress: { booked: visit, lastGroomApplied: true },
    });
    if (first.saved) return;

    const retry = await saveBooking(repository, request(draft), first.progress);
    expect(retry).toEqual({ saved: true, appointment: visit });
    expect(repository.bookAppointment).toHaveBeenCalledTimes(1);
    expect(repository.getClient).toHaveBeenCalledTimes(1);
    expect(repository.useLastGroom).toHaveBeenCalledTimes(1);
    expect(repository.createRecurrence).toHaveBeenCalledTimes(2);
  });

  it('after a failed last groom, a retry copies it and repeats on the booked visit', async () => {
    const repository = fakeRepository({ useLastGroom: new RepositoryError('Last groom details cannot be applied to a closed appointment.') });
    const draft = { useLastGroom: true, repeatWeeks: 2 };
    const first = await saveBooking(repository, request(draft), noProgress);
    expect(first).toMatchObject({ saved: false, error: 'Last groom details cannot be applied to a closed appointment.' });
    expect(repository.createRecurrence).not.toHaveBeenCalled();
    if (first.saved) return;

    expect(await saveBooking(repository, request(draft), first.progress)).toEqual({ saved: true, appointment: visit });
    expect(repository.bookAppointment).toHaveBeenCalledTimes(1);
    expect(repository.useLastGroom).toHaveBeenCalledTimes(2);
    expect(repository.createRecurrence).toHaveBeenCalledTimes(1);
  });

  it('skips the last groom when the pet has none and the repeat when none is chosen', async () => {
    const repository = fakeRepository();
    expect(await saveBooking(repository, request({ useLastGroom: true }, false), noProgress)).toMatchObject({ saved: true });
    expect(repository.useLastGroom).not.toHaveBeenCalled();
    expect(repository.createRecurrence).not.toHaveBeenCalled();
  });

  it.each([
    ['no pet', { pet: undefined }, 'Select a pet and at least one service.', 0],
    ['no service', { selectedServiceIds: [] }, 'Select a pet and at least one service.', 0],
    ['a price that does not read', { priceTexts: { full: '12.345' } }, 'Enter a valid price for Full Groom, with no more than two decimal places.', 1],
    ['a repeat of more future appointments than allowed', { repeatWeeks: 4, futureAppointments: '30' }, 'Enter from 1 to 24 future appointments.', 0],
    ['a repeat of no future appointments', { repeatWeeks: 4, futureAppointments: '0' }, 'Enter from 1 to 24 future appointments.', 0],
    ['a repeat whose count is empty', { repeatWeeks: 4, futureAppointments: ' ' }, 'Enter from 1 to 24 future appointments.', 0],
  ])('stops before booking with %s', async (_, change, error, ownerLookups) => {
    const repository = fakeRepository();
    expect(await saveBooking(repository, request(change), noProgress)).toEqual({ saved: false, error, progress: noProgress });
    expect(repository.getClient).toHaveBeenCalledTimes(ownerLookups);
    expect(repository.bookAppointment).not.toHaveBeenCalled();
  });

  it('refuses a pet whose owner record is gone, and words a failure without a message itself', async () => {
    const repository = fakeRepository();
    repository.getClient.mockResolvedValueOnce(null);
    expect(await saveBooking(repository, request(), noProgress)).toMatchObject({
      error: 'The selected pet no longer has an active owner record.',
    });
    repository.bookAppointment.mockRejectedValueOnce({});
    expect(await saveBooking(repository, request(), noProgress)).toEqual({
      saved: false,
      error: 'Tolvane could not save this appointment.',
      progress: noProgress,
    });
  });
});
