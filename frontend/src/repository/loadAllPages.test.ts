import { describe, expect, it } from 'vitest';
import { pageOf } from './demo/paging';
import { largestPageSize, loadAllPages } from './loadAllPages';
import type { Page } from './records';

interface Row {
  id: string;
}
const rows = (count: number, prefix = 'row') =>
  Array.from({ length: count }, (_, k) => ({ id: `${prefix}-${String(k + 1).padStart(4, '0')}` }));

/** A paged list over `list()`, which may change between calls; the pages asked for are noted. */
function pagedList(list: () => Row[]) {
  const asked: number[] = [];
  const fetchPage = async (page: number): Promise<Page<Row>> => {
    asked.push(page);
    return pageOf(list(), { page, pageSize: largestPageSize });
  };
  return { asked, fetchPage };
}

describe('loadAllPages', () => {
  it.each([
    ['an empty list', 0, [1]],
    ['one page', 120, [1]],
    ['exactly one full page', 200, [1]],
    ['several pages', 450, [1, 2, 3]],
  ])('loads %s whole, in order', async (_case, count, pages) => {
    const all = rows(count);
    const { asked, fetchPage } = pagedList(() => all);
    expect(await loadAllPages(fetchPage)).toEqual(all);
    expect(asked).toEqual(pages);
  });

  it('ends when the list keeps growing while it loads, keeping each record once', async () => {
    let all = rows(250);
    let added = 0;
    // Every answer is followed by 200 new records at the front: the total never stops growing.
    const { asked, fetchPage } = pagedList(() => {
      const now = all;
      added += 1;
      all = [...rows(200, `new-${added}`), ...all];
      return now;
    });
    const loaded = await loadAllPages(fetchPage);
    expect(asked).toEqual([1, 2]);
    expect(new Set(loaded.map((row) => row.id)).size).toBe(loaded.length);
    expect(loaded.slice(0, 200)).toEqual(rows(250).slice(0, 200));
  });

  it('stops at the page count of a list that shrank while it loads', async () => {
    let all = rows(650);
    const { asked, fetchPage } = pagedList(() => {
      const now = all;
      all = all.slice(0, 300);
      return now;
    });
    const loaded = await loadAllPages(fetchPage);
    expect(asked).toEqual([1, 2, 3, 4]);
    expect(loaded).toEqual(rows(300));
  });

  it('stops at an empty page', async () => {
    let all = rows(450);
    const { asked, fetchPage } = pagedList(() => {
      const now = all;
      all = rows(450).slice(0, 100);
      return now;
    });
    // The second answer still counts three pages of a list it no longer holds.
    const emptyButCounted = async (page: number) => ({ ...(await fetchPage(page)), totalPages: 3 });
    expect(await loadAllPages(emptyButCounted)).toEqual(rows(200));
    expect(asked).toEqual([1, 2, 3]);
  });
});
