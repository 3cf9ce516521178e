import { describe, expect, it } from 'vitest';
import type { Appointment, AppointmentListOptions, AppointmentStatus } from '../repository/records';
import { closedStatuses, loadClientVisits, openStatuses } from './clientVisits';

/** A lister over fixed visits, oldest first and paged as the repository pages them. */
function lister(visits: Array<[startsAt: string, status: AppointmentStatus]>) {
  const asked: AppointmentListOptions[] = [];
  const listAppointments = async (options: AppointmentListOptions = {}) => {
    asked.push(options);
    const matching = visits
      .filter(([, status]) => options.statuses?.includes(status) ?? true)
      .sort(([left], [right]) => (left < right ? -1 : 1))
      .map(([startsAt, status], index) => ({ id: `a${index}-${startsAt}`, startsAt, status }) as Appointment);
    const pageSize = options.pageSize ?? 20;
    const page = options.page ?? 1;
    return {
      items: matching.slice((page - 1) * pageSize, page * pageSize),
      page,
      pageSize,
      total: matching.length,
      totalPages: Math.max(1, Math.ceil(matching.length / pageSize)),
    };
  };
  return { repository: { listAppointments }, asked };
}

const day = (n: number) => `2025-03-${String(n).padStart(2, '0')}T15:00:00.000Z`;

describe('a client record’s visits', () => {
  it('splits by status, not by date: a past visit still scheduled is upcoming', async () => {
    const { repository } = lister([
      [day(20), 'confirmed'],
      [day(1), 'scheduled'],
      [day(5), 'completed'],
      [day(6), 'no_show'],
      [day(25), 'cancelled'],
    ]);
    const visits = await loadClientVisits(repository, 'client-1');
    expect(visits.upcoming.map((visit) => visit.startsAt)).toEqual([day(1), day(20)]);
    expect(visits.history.map((visit) => visit.startsAt)).toEqual([day(25), day(6), day(5)]);
    expect(openStatuses).not.toContain('completed');
    expect(closedStatuses.sort()).toEqual(['cancelled', 'completed', 'no_show']);
  });

  it('keeps the booked visits and the newest history of a long-standing client, reading history from the last page down', async () => {
    const closed = Array.from(
      { length: 27 },
      (_, index) => [`2019-01-01T00:00:${String(index).padStart(2, '0')}.000Z`, 'completed'] as [string, AppointmentStatus],
    );
    const { repository, asked } = lister([...closed, [day(28), 'scheduled']]);
    const visits = await loadClientVisits(repository, 'client-1');
    expect(visits.upcoming.map((visit) => visit.startsAt)).toEqual([day(28)]);
    expect(visits.history.map((visit) => visit.startsAt.slice(17, 19))).toEqual(['26', '25', '24', '23', '22', '21', '20', '19']);
    // 27 closed visits are 4 pages of 8: page 1 for the count, then 4 and 3 (page 4 holds only 3).
    expect(asked.filter((options) => options.statuses === closedStatuses).map((options) => options.page)).toEqual([1, 4, 3]);
  });
});
