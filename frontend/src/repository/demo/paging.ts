import type { Page, PageRequest } from '../records';
import { largestWhole, requireWholeNumber } from './validation';

export interface CheckedPageRequest {
  page: number;
  pageSize: number;
}

/** Page 1 and 50 a page by default; values out of range are refused, not clamped. */
export function readPageRequest(request: PageRequest | null | undefined): CheckedPageRequest {
  return {
    page: requireWholeNumber(request?.page ?? 1, 'Page', 1, largestWhole),
    pageSize: requireWholeNumber(request?.pageSize ?? 50, 'Page size', 1, 200),
  };
}

/** One page of a whole sorted list. */
export function pageOf<T>(items: readonly T[], request: PageRequest | null | undefined): Page<T> {
  const { page, pageSize } = readPageRequest(request);
  const start = (page - 1) * pageSize;
  return {
    items: items.slice(start, start + pageSize),
    page,
    pageSize,
    total: items.length,
    totalPages: items.length === 0 ? 0 : Math.ceil(items.length / pageSize),
  };
}
