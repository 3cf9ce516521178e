// Records shared by many operations. Ids are public ids; instants are RFC 3339
// texts; optional native fields may be missing or null and mean the same.

export type Id = string;
export type Instant = string;
/** A calendar date, "YYYY-MM-DD". */
export type CalendarDate = string;

export interface Page<T> {
  items: T[];
  page: number;
  pageSize: number;
  total: number;
  totalPages: number;
}

export interface PageRequest {
  page?: number;
  pageSize?: number;
}

export interface Address {
  street: string;
  city: string;
  state: string;
  postalCode: string;
}

export interface AuditEntry {
  id: Id;
  occurredAt: Instant;
  staffId?: Id | null;
  action: string;
  entityType: string;
  entityId?: Id | null;
  summary: string;
  metadata?: Record<string, unknown> | null;
}

export type SearchKind = 'client' | 'pet' | 'appointment';

/** One hit of `searchGlobal` as the native side answers it. */
export interface GlobalSearchHit {
  id: Id;
  kind: SearchKind;
  title: string;
  subtitle: string;
  active: boolean;
}

/** One hit as the page uses it: with the route that opens the record. */
export interface SearchResult {
  id: Id;
  kind: SearchKind;
  title: string;
  subtitle: string;
  route: string;
  warningLabels?: string[];
}
