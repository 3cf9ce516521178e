// What the shop floor's screens (check-in, grooming, checkout) work from: the
// visits one screen shows, each with its client and pet, beside the staff and
// the shop's settings. They are read through the list and look-up operations,
// so a screen costs its own queue, however large the shop's books.
import { useMemo } from 'react';
import { loadAllPages, largestPageSize } from '../repository/loadAllPages';
import { lookUpEach } from '../repository/lookUpEach';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { Appointment, AppointmentListOptions, Client, Pet, ShopSettings, Staff } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';

export interface ShopFloor {
  settings: ShopSettings;
  /** The screen's visits, each once, in the order their lists gave them. */
  visits: readonly Appointment[];
  clients: ReadonlyMap<string, Client>;
  pets: ReadonlyMap<string, Pet>;
  /** Every staff member, in the staff list's order. */
  staff: ReadonlyMap<string, Staff>;
}

/** The visits a screen lists: each filter's whole list (its paging is the loader's). */
export type FloorVisitFilters = ReadonlyArray<Omit<AppointmentListOptions, 'page' | 'pageSize'>>;

export type FloorRepository = Pick<
  TolvaneRepository,
  'listAppointments' | 'getAppointment' | 'listStaff' | 'getShopSettings' | 'getClient' | 'getPet'
>;

/**
 * The visits of every filter and the one visit `linkedId` names (any day or
 * status: a screen opened from the schedule shows it), the settings and the
 * staff side by side, then each client and pet of those visits once.
 */
export async function loadShopFloor(repository: FloorRepository, filters: FloorVisitFilters, linkedId = ''): Promise<ShopFloor> {
  const [lists, linked, staff, settings] = await Promise.all([
    Promise.all(
      filters.map((filter) =>
        loadAllPages((page) => repository.listAppointments({ ...filter, page, pageSize: largestPageSize })),
      ),
    ),
    linkedId === '' ? null : repository.getAppointment(linkedId),
    repository.listStaff(),
    repository.getShopSettings(),
  ]);
  const visits = new Map<string, Appointment>();
  for (const visit of [...lists.flat(), ...(linked === null ? [] : [linked])]) if (!visits.has(visit.id)) visits.set(visit.id, visit);
  const listed = [...visits.values()];
  const [clients, pets] = await Promise.all([
    lookUpEach(listed.map((visit) => visit.clientId), repository.getClient),
    lookUpEach(listed.map((visit) => visit.petId), repository.getPet),
  ]);
  return { settings, visits: listed, clients, pets, staff: new Map(staff.map((member) => [member.id, member])) };
}

/** The active staff who take appointments, in the staff list's order. */
export function floorGroomers(floor: ShopFloor | undefined): Staff[] {
  return floor === undefined ? [] : [...floor.staff.values()].filter((member) => member.active && member.canTakeAppointments);
}

/**
 * A screen's floor, loaded on open and again after every write. `filtersOf`
 * gives the screen's filters for the moment of each load (today moves on);
 * `shown` holds the visit the screen shows, read at each load, so a write that
 * takes it out of the filters' lists (a pet just checked in) leaves it shown.
 */
export function useShopFloor(filtersOf: (now: Date) => FloorVisitFilters, shown?: { readonly current: string }) {
  const { repository, revision } = useRepository();
  const state = useAsyncData(
    () => loadShopFloor(repository, filtersOf(new Date()), shown?.current ?? ''),
    [repository, filtersOf, shown],
    [revision],
  );
  return useMemo(() => ({ floor: state.data, loading: state.loading, error: state.error }), [state]);
}
