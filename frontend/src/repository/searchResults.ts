import type { GlobalSearchHit, Page, PageRequest, SearchResult } from './records';

const defaultPageSize = 50;
const largestPageSize = 200;

function routeOf(hit: GlobalSearchHit): string {
  if (hit.kind === 'client') return `/clients/${hit.id}`;
  if (hit.kind === 'pet') return `/pets/${hit.id}`;
  return `/grooming?appointment=${hit.id}`;
}

export function toSearchResult(hit: GlobalSearchHit): SearchResult {
  return { id: hit.id, kind: hit.kind, title: hit.title, subtitle: hit.subtitle, route: routeOf(hit) };
}

/**
 * Wraps the plain hit list of `searchGlobal` as a page. The native side has
 * already cut it to the requested page, so it is not cut again.
 */
export function toSearchPage(hits: GlobalSearchHit[], request: PageRequest): Page<SearchResult> {
  // The native side counts a page size below 1 as 1.
  const pageSize = Math.min(Math.max(request.pageSize ?? defaultPageSize, 1), largestPageSize);
  const total = hits.length;
  return {
    items: hits.map(toSearchResult),
    page: request.page ?? 1,
    pageSize,
    total,
    totalPages: total === 0 ? 0 : Math.ceil(total / pageSize),
  };
}
