import { describe, expect, it, vi } from 'vitest';
import type { MessageCandidate } from '../messaging/messageFieldValues';
import { pageOf } from '../repository/demo/paging';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Appointment, AppointmentListOptions, Client, Pet } from '../repository/records';
import { inTimeZone } from '../test/timeZone';
import { candidateScope, filterMessageCandidates, firstListed, loadMessageCandidates } from './messageCandidates';

inTimeZone('America/Chicago');

function candidate(id: string, pet: Partial<Pet>, client: Partial<Client>): MessageCandidate {
  return {
    appointment: { id } as Appointment,
    pet: { name: '', breed: '', ...pet } as Pet,
    client: { firstName: '', lastName: '', primaryPhone: '', ...client } as Client,
  };
}

const book = [
  candidate('zoe', { name: 'Zoë', breed: 'Shih Tzu' }, { firstName: 'Ana', lastName: 'Peña', primaryPhone: '(541) 555-0142' }),
  candidate('tank', { name: 'Tank', breed: 'Boxer' }, { firstName: 'Greta', lastName: 'Olsen', primaryPhone: '+1 541 555 0199', email: 'greta@example.com' }),
  candidate('bo', { name: 'Bo', breed: 'Poodle 12' }, { firstName: 'Cy', lastName: 'Lund', primaryPhone: '503-555-7788', alternatePhone: '541-555-0142' }),
];

describe('filterMessageCandidates', () => {
  it.each([
    ['an empty or punctuation-only query keeps everyone', ' -- ', ['zoe', 'tank', 'bo']],
    ['accents and case are folded both ways', 'ZOE pena', ['zoe']],
    ['every word must match somewhere', 'greta boxer', ['tank']],
    ['a word may match the e-mail', 'example', ['tank']],
    ['three or more digits match a phone however it is written', '(541) 555-01', ['zoe', 'tank', 'bo']],
    ['digits inside other characters still match the phone', 'ph: 7788!', ['bo']],
    ['a leading 1 of the stored number does not hide it', '5415550199', ['tank']],
    ['fewer than three digits are matched as words', '12', ['bo']],
    ['a word that matches nothing keeps no one', 'tank zebra', []],
  ])('%s', (_, query, ids) => {
    expect(filterMessageCandidates(book, query).map(({ appointment }) => appointment.id)).toEqual(ids);
  });
});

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

  it('reads every visit when all are asked for, as a search needs them', async () => {
    const { repository } = pagedBook();
    const book = await loadMessageCandidates(repository, scope, Number.POSITIVE_INFINITY);
    expect(book).toMatchObject({ total: 130, complete: true });
    expect(filterMessageCandidates(book.candidates, 'visit-129 pet-129').map(({ appointment }) => appointment.id)).toEqual(['visit-129']);
  });

  it("scopes the dashboard's follow-up to tomorrow's visits still only scheduled", () => {
    expect(candidateScope(new Date('2025-03-12T15:00:00'), true)).toEqual({
      startsFrom: new Date('2025-03-13T00:00:00').toISOString(),
      startsBefore: new Date('2025-03-14T00:00:00').toISOString(),
      statuses: ['scheduled'],
    });
  });
});
