import { describe, expect, it } from 'vitest';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Appointment, Page, Staff } from '../repository/records';
import { loadScheduleRange } from './loadScheduleRange';

// 450 visits of 120 pets of 60 clients; the repository answers at most 200 a page.
const visits = Array.from({ length: 450 }, (_, n) => ({
  id: `visit-${n}`,
  clientId: `client-${n % 60}`,
  petId: `pet-${n % 120}`,
  groomerId: n % 2 === 0 ? 'staff-a' : null,
  startsAt: new Date(Date.UTC(2025, 2, 10, 8) + n * 60_000).toISOString(),
})) as unknown as Appointment[];

function countingRepository() {
  const asked = { clients: [] as string[], pets: [] as string[], pages: [] as number[] };
  const lookup = (kind: 'clients' | 'pets') => async (id: string) => {
    asked[kind].push(id);
    await new Promise((resolve) => setTimeout(resolve, 1));
    // One client is gone, and one pet's lookup fails: each is shown as unknown.
    if (id === 'client-7') return null;
    if (id === 'pet-9') throw new Error('Tolvane could not load that pet.');
    return { id, name: id };
  };
  const repository = {
    listAppointments: async ({ page = 1, pageSize = 50 }): Promise<Page<Appointment>> => {
      asked.pages.push(page);
      return {
        items: visits.slice((page - 1) * pageSize, page * pageSize),
        page,
        pageSize,
        total: visits.length,
        totalPages: Math.ceil(visits.length / pageSize),
      };
    },
    listStaff: async () =>
      [
        { id: 'staff-z', displayName: 'Zed', active: true, canTakeAppointments: true },
        { id: 'staff-a', displayName: 'Ada', active: true, canTakeAppointments: true },
        { id: 'staff-desk', displayName: 'Desk', active: true, canTakeAppointments: false },
        { id: 'staff-old', displayName: 'Old', active: false, canTakeAppointments: true },
      ] as Staff[],
    listScheduleBlocks: async () => [],
    getClient: lookup('clients'),
    getPet: lookup('pets'),
  } as unknown as TolvaneRepository;
  return { repository, asked };
}

describe('loading a range', () => {
  it('loads every page, asks for each client and pet once, and keeps the lanes in staff order', async () => {
    const { repository, asked } = countingRepository();
    const range = { start: new Date('2025-03-10T05:00:00Z'), end: new Date('2025-03-17T05:00:00Z') };
    const data = await loadScheduleRange(repository, range);

    expect(asked.pages).toEqual([1, 2, 3]);
    expect(data.items.map(({ appointment }) => appointment.id)).toEqual(visits.map(({ id }) => id));
    expect([asked.clients.length, new Set(asked.clients).size]).toEqual([60, 60]);
    expect([asked.pets.length, new Set(asked.pets).size]).toEqual([120, 120]);

    expect(data.groomers.map(({ displayName }) => displayName)).toEqual(['Zed', 'Ada']);
    const item = (n: number) => data.items[n]!;
    expect([item(0).groomer?.id, item(1).groomer]).toEqual(['staff-a', undefined]);
    expect([item(7).client, item(9).pet, item(8).pet?.id]).toEqual([undefined, undefined, 'pet-8']);
  });
});
