import { describe, expect, it, vi } from 'vitest';
import { pageOf } from '../repository/demo/paging';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Appointment, AppointmentListOptions, Client, Pet } from '../repository/records';
import { inTimeZone } from '../test/timeZone';
import { candidateScope, firstListed, loadMessageCandidates } from './messageCandidates';

inTimeZone('America/Chicago');

describe('loadMessageCandidates', () => {
  // 130 visits in the window, each of its own client and pet, the 130th the latest.
  const visits = Array.from({ length: 130 }, (_, index) => ({
    id: `visit-${index}`,
    clientId: `client-${index}`,
    petId: `pet-${index}`,
    groomerId: null,
    startsAt: new Date(Date.UTC(2025, 2, 13, 14) + index * 3_600_000).toISOString(),
    status: 'scheduled',
  })) as unknown as Appointment[];

  function pagedBook() {
    const listAppointments = vi.fn(async (options: AppointmentListOptions = {}) => pageOf(visits, options));
    const getClient = vi.fn(async (id: string) => ({ id, firstName: 'Ana', lastName: id }) as Client);
    const getPet = vi.fn(async (id: string) => ({ id, name: id, breed: 'Boxer' }) as Pet);
    const repository = { listAppointments, getClient, getPet, listStaff: async () => [] } as unknown as TolvaneRepository;
    return { repository, listAppointments, getClient, getPet };
  }
  const scope = candidateScope(new Date('2025-03-12T15:00:00'), false);

  it('reads only the first visits and their people when the screen opens, and counts the whole window', async () => {
    const { repository, listAppointments, getClient, getPet } = pagedBook();
    const book = await loadMessageCandidates(repository, scope, firstListed);
    expect(listAppointments.mock.calls).toEqual([[{ ...scope, page: 1, pageSize: firstListed }]]);
    expect(getClient).toHaveBeenCalledTimes(firstListed);
    expect(getPet).toHaveBeenCalledTimes(firstListed);
    expect(book).toMatchObject({ total: 130, complete: false });
    expect(book.candidates.map(({ appointment }) => appointment.id)).toEqual(visits.slice(0, firstListed).map(({ id }) => id));
  });

  it("scopes the dashboard's follow-up to tomorrow's visits still only scheduled", () => {
    expect(candidateScope(new Date('2025-03-12T15:00:00'), true)).toEqual({
      startsFrom: new Date('2025-03-13T00:00:00').toISOString(),
      startsBefore: new Date('2025-03-14T00:00:00').toISOString(),
      statuses: ['scheduled'],
    });
  });
});
