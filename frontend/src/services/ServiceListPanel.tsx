import { ChevronLeft, ChevronRight } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import type { Service } from '../repository/records';
import { serviceStatusChoices, type ServicePage, type ServiceStatusFilter } from './serviceCatalog';
import { ServiceRow } from './ServiceRow';
import { SearchBox } from '../components/SearchBox';

interface ServiceListPanelProps {
  query: string;
  status: ServiceStatusFilter;
  page: ServicePage;
  shownId: string | undefined;
  loading: boolean;
  loadError: string | undefined;
  onQueryChange: (query: string) => void;
  onStatusChange: (status: ServiceStatusFilter) => void;
  onPageChange: (page: number) => void;
  onSelect: (service: Service) => void;
}

export function ServiceListPanel({
  query,
  status,
  page,
  shownId,
  loading,
  loadError,
  onQueryChange,
  onStatusChange,
  onPageChange,
  onSelect,
}: ServiceListPanelProps) {
  return (
    <section className="services-list-panel">
      <div className="service-toolbar">
        <SearchBox
          aria-label="Search services"
          placeholder="Service, category, or description"
          value={query}
          onChange={(event) => onQueryChange(event.target.value)}
        />
        <label className="service-toolbar__status">
          <span>Status</span>
          <select
            aria-label="Filter services by status"
            value={status}
            onChange={(event) => onStatusChange(event.target.value as ServiceStatusFilter)}
          >
            {serviceStatusChoices.map(({ value, label }) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div className="services-list__heads" aria-hidden="true">
        <span>Service</span>
        <span>Price</span>
        <span>Status</span>
      </div>
      {loadError !== undefined && <InlineNotice tone="error">{loadError}</InlineNotice>}
      {loading && page.items.length === 0 ? (
        <p className="services-list__message" role="status">
          Loading service catalog…
        </p>
      ) : page.items.length === 0 && loadError === undefined ? (
        <div className="services-list__message">
          <strong>No matching services</strong>
          <span>Change the status filter or search another category.</span>
        </div>
      ) : (
        <ul className="services-list">
          {page.items.map((service) => (
            <ServiceRow
              key={service.id}
              service={service}
              selected={service.id === shownId}
              onSelect={() => onSelect(service)}
            />
          ))}
        </ul>
      )}
      <nav className="services-pager" aria-label="Service pages">
        <button
          type="button"
          className="button button--icon"
          aria-label="Previous service page"
          disabled={page.page <= 1}
          onClick={() => onPageChange(page.page - 1)}
        >
          <ChevronLeft size={16} aria-hidden="true" />
        </button>
        <span>{page.text}</span>
        <button
          type="button"
          className="button button--icon"
          aria-label="Next service page"
          disabled={page.page >= page.pages}
          onClick={() => onPageChange(page.page + 1)}
        >
          <ChevronRight size={16} aria-hidden="true" />
        </button>
      </nav>
    </section>
  );
}
