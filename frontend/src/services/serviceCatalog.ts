// The catalog screen's list: filtered, searched and paged in the page over the
// one loaded list of every service.
import { normalizeSearchText } from '../helpers/text';
import type { Service } from '../repository/records';

export type ServiceStatusFilter = 'active' | 'inactive' | 'all';

export const serviceStatusChoices: ReadonlyArray<{ value: ServiceStatusFilter; label: string }> = [
  { value: 'active', label: 'Active' },
  { value: 'inactive', label: 'Inactive' },
  { value: 'all', label: 'All services' },
];

export const servicesPerPage = 12;

/** The services of the status whose name, category or description holds the query. */
export function matchingServices(services: readonly Service[], status: ServiceStatusFilter, query: string): Service[] {
  const needle = normalizeSearchText(query);
  return services.filter((service) => {
    if (status !== 'all' && service.active !== (status === 'active')) return false;
    if (needle === '') return true;
    return [service.name, service.category, service.description].some((text) =>
      normalizeSearchText(text).includes(needle),
    );
  });
}

export interface ServicePage {
  items: Service[];
  /** The page shown: the one asked for, or the last when it asked beyond it. */
  page: number;
  pages: number;
  text: string;
}

export function servicePage(matches: readonly Service[], requestedPage: number): ServicePage {
  const pages = Math.max(1, Math.ceil(matches.length / servicesPerPage));
  const page = Math.min(Math.max(1, requestedPage), pages);
  const noun = matches.length === 1 ? 'service' : 'services';
  return {
    items: matches.slice((page - 1) * servicesPerPage, page * servicesPerPage),
    page,
    pages,
    text: `${matches.length} ${noun} · Page ${page} of ${pages}`,
  };
}

/** The chosen service while it is among the matches; else the first on the page, else the first match. */
export function shownServiceId(selectedId: string | undefined, matches: readonly Service[], page: ServicePage) {
  if (selectedId !== undefined && matches.some((service) => service.id === selectedId)) return selectedId;
  return (page.items[0] ?? matches[0])?.id;
}

export interface CatalogSummary {
  activeCount: number;
  categoryCount: number;
  averageMinutes: number;
}

export function catalogSummary(services: readonly Service[]): CatalogSummary {
  const active = services.filter((service) => service.active);
  const minutes = active.reduce((sum, service) => sum + service.defaultDurationMinutes, 0);
  return {
    activeCount: active.length,
    categoryCount: new Set(services.map((service) => service.category)).size,
    averageMinutes: active.length === 0 ? 0 : Math.round(minutes / active.length),
  };
}
