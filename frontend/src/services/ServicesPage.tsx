import { Plus } from 'lucide-react';
import { useMemo, useState } from 'react';
import type { Service } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { DeactivateServiceDrawer } from './DeactivateServiceDrawer';
import { matchingServices, servicePage, shownServiceId, type ServiceStatusFilter } from './serviceCatalog';
import { ServiceDetail } from './ServiceDetail';
import { ServiceFormDrawer } from './ServiceFormDrawer';
import { ServiceListPanel } from './ServiceListPanel';
import { ServiceSummary } from './ServiceSummary';
import { useServiceCatalog } from './useServiceCatalog';
import { useServiceStatusActions } from './useServiceStatusActions';

type Drawer = 'none' | 'create' | 'edit';

/** The service catalog: summary figures, the filtered and paged list, the chosen service and its drawers. */
export function ServicesPage() {
  const { refresh } = useRepository();
  const catalog = useServiceCatalog();
  const [query, setQuery] = useState('');
  const [status, setStatus] = useState<ServiceStatusFilter>('active');
  const [requestedPage, setRequestedPage] = useState(1);
  const [selectedId, setSelectedId] = useState<string>();
  const [drawer, setDrawer] = useState<Drawer>('none');
  const actions = useServiceStatusActions(() => setStatus('all'));

  const services = useMemo(() => catalog.data ?? [], [catalog.data]);
  const matches = useMemo(() => matchingServices(services, status, query), [services, status, query]);
  const page = servicePage(matches, requestedPage);
  const shownId = shownServiceId(selectedId, matches, page);
  const shown = services.find((service) => service.id === shownId);

  const showSaved = (saved: Service) => {
    setSelectedId(saved.id);
    setQuery(saved.name);
    setStatus('all');
    setRequestedPage(1);
    setDrawer('none');
    refresh();
  };

  return (
    <div className="services-page">
      <header className="page-heading services-heading">
        <div>
          <p className="page-eyebrow">CATALOG &amp; PRICING</p>
          <h1>Services</h1>
          <p className="page-heading__line">
            Keep durations, default prices, tax behavior, and availability accurate.
          </p>
        </div>
        <button type="button" className="button button--primary" onClick={() => setDrawer('create')}>
          <Plus size={16} aria-hidden="true" />
          New Service
        </button>
      </header>
      <ServiceSummary services={services} />
      <div className="services-workspace" role="region" aria-label="Service catalog">
        <ServiceListPanel
          query={query}
          status={status}
          page={page}
          shownId={shownId}
          loading={catalog.loading}
          loadError={catalog.error}
          onQueryChange={(text) => {
            setQuery(text);
            setRequestedPage(1);
          }}
          onStatusChange={(next) => {
            setStatus(next);
            setRequestedPage(1);
          }}
          onPageChange={setRequestedPage}
          onSelect={(service) => setSelectedId(service.id)}
        />
        <ServiceDetail
          service={shown}
          error={actions.confirming ? undefined : actions.error}
          busy={actions.busy}
          onEdit={() => setDrawer('edit')}
          onDeactivate={actions.openConfirmation}
          onReactivate={() => shown !== undefined && void actions.reactivate(shown)}
        />
      </div>
      {drawer !== 'none' && (
        <ServiceFormDrawer
          key={drawer === 'edit' ? shown?.id : 'new'}
          service={drawer === 'edit' ? shown : undefined}
          onSaved={showSaved}
          onClose={() => setDrawer('none')}
        />
      )}
      {actions.confirming && shown !== undefined && (
        <DeactivateServiceDrawer
          service={shown}
          busy={actions.busy}
          error={actions.error}
          onConfirm={() => void actions.deactivate(shown)}
          onClose={actions.closeConfirmation}
        />
      )}
    </div>
  );
}
