import { appointmentStatusTable } from '../helpers/appointmentStatus';
import type { Appointment, AppointmentStatus, Id, Page } from '../repository/records';
import type { TolvaneRepository } from '../repository/RepositoryClient';

export const upcomingShown = 6;
export const historyShown = 8;

const allStatuses = Object.keys(appointmentStatusTable) as AppointmentStatus[];
/** Visits still ahead of the desk, whatever their date: every status that can still move. */
export const openStatuses = allStatuses.filter((status) => appointmentStatusTable[status].next.length > 0);
export const closedStatuses = allStatuses.filter((status) => appointmentStatusTable[status].next.length === 0);

export interface ClientVisits {
  /** The earliest open visits, oldest first. */
  upcoming: Appointment[];
  upcomingTotal: number;
  /** The latest closed visits, newest first. */
  history: Appointment[];
}

type VisitLister = Pick<TolvaneRepository, 'listAppointments'>;

const byStart = (left: Appointment, right: Appointment) =>
  left.startsAt < right.startsAt ? -1 : left.startsAt > right.startsAt ? 1 : 0;

/**
 * The client's open visits and closed history, asked apart so a long history
 * never pushes the booked visits out of view. The repository lists oldest
 * first, so the newest history sits on the last pages: they are read from
 * page `totalPages` down until enough are in hand.
 */
export async function loadClientVisits(repository: VisitLister, clientId: Id): Promise<ClientVisits> {
  const closedPage = (page: number) =>
    repository.listAppointments({ clientId, statuses: closedStatuses, page, pageSize: historyShown });
  const [open, firstClosed] = await Promise.all([
    repository.listAppointments({ clientId, statuses: openStatuses, page: 1, pageSize: upcomingShown }),
    closedPage(1),
  ]);
  const closedPages: Page<Appointment>[] = [];
  let held = 0;
  for (let page = firstClosed.totalPages; page >= 1 && held < historyShown; page -= 1) {
    const answer = page === 1 ? firstClosed : await closedPage(page);
    closedPages.push(answer);
    held += answer.items.length;
  }
  const history = closedPages.flatMap((page) => page.items).sort((left, right) => byStart(right, left));
  return {
    upcoming: [...open.items].sort(byStart),
    upcomingTotal: open.total,
    history: history.slice(0, historyShown),
  };
}
