// Lists that a screen needs whole (a range of the book, a day's sales) are
// answered a page at a time, at most `largestPageSize` records a page. This
// asks for the first page, then for all the others at once, and joins them.
import type { Page } from './records';

/** The most records one page of a list holds. */
export const largestPageSize = 200;

/**
 * Every record of a paged list: page 1, then as many more as its `totalPages`
 * says, side by side (over the desktop bridge they travel in one message).
 * Should the list change while it loads, the load still ends: it asks for no
 * page beyond the count the first answer gave, and joins the pages in order
 * up to an empty page or the last page a later answer counts, leaving out
 * what follows. A record that moved onto the next page as others were added
 * is kept once. The write that changed the list refreshes the screen, which
 * loads it again.
 *
 *   const visits = await loadAllPages((page) =>
 *     repository.listAppointments({ startsFrom, startsBefore, page, pageSize: largestPageSize }),
 *   );
 */
export async function loadAllPages<T extends { id: string }>(
  fetchPage: (page: number) => Promise<Page<T>>,
): Promise<T[]> {
  return (await loadPages(fetchPage, Number.POSITIVE_INFINITY)).records;
}

/**
 * The first `mostPages` pages of a paged list, joined as `loadAllPages` joins
 * them, with the list's whole `total` (more than the records when pages remain).
 */
export async function loadPages<T extends { id: string }>(
  fetchPage: (page: number) => Promise<Page<T>>,
  mostPages: number,
): Promise<{ records: T[]; total: number }> {
  const first = await fetchPage(1);
  const records = new Map(first.items.map((record) => [record.id, record]));
  const pages = Math.min(first.totalPages, mostPages);
  const laterPages = Array.from({ length: Math.max(pages - 1, 0) }, (_, index) => fetchPage(index + 2));
  for (const [index, answer] of (await Promise.all(laterPages)).entries()) {
    for (const record of answer.items) if (!records.has(record.id)) records.set(record.id, record);
    if (answer.items.length === 0 || index + 2 >= answer.totalPages) break;
  }
  return { records: [...records.values()], total: first.total };
}
