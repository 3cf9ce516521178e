import { Pencil, Power, RotateCcw, Sparkles } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import { formatShortDate } from '../helpers/dates';
import { formatCents } from '../helpers/money';
import type { Service } from '../repository/records';

interface ServiceDetailProps {
  service: Service | undefined;
  error: string | undefined;
  busy: boolean;
  onEdit: () => void;
  onDeactivate: () => void;
  onReactivate: () => void;
}

export function ServiceDetail({ service, error, busy, onEdit, onDeactivate, onReactivate }: ServiceDetailProps) {
  return (
    <section className="service-detail-panel" aria-label="Selected service">
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {service === undefined ? (
        <div className="service-detail__empty">
          <Sparkles size={22} aria-hidden="true" />
          <strong>Select a service</strong>
          <span>Pricing, timing, and tax details will appear here.</span>
        </div>
      ) : (
        <article className="service-detail">
          <p className="page-eyebrow">{service.category.toUpperCase()}</p>
          <h2>{service.name}</h2>
          <p className="service-detail__description">
            {service.description === '' ? 'No description provided.' : service.description}
          </p>
          <div className="service-price-card">
            <span>Default price</span>
            <strong>{formatCents(service.defaultPriceCents)}</strong>
            <p>Manual appointment overrides retain their reason and original price.</p>
          </div>
          <dl className="service-definition-list">
            <div>
              <dt>Default duration</dt>
              <dd>{service.defaultDurationMinutes} minutes</dd>
            </div>
            <div>
              <dt>Tax treatment</dt>
              <dd>{service.taxable ? 'Taxable' : 'Not taxable'}</dd>
            </div>
            <div>
              <dt>Availability</dt>
              <dd>{service.active ? 'Available for booking' : 'Inactive — retained for history'}</dd>
            </div>
            <div>
              <dt>Last updated</dt>
              <dd>{formatShortDate(service.updatedAt)}</dd>
            </div>
          </dl>
          <div className="service-detail__actions">
            <button type="button" className="button button--primary" onClick={onEdit}>
              <Pencil size={15} aria-hidden="true" />
              Edit service
            </button>
            {service.active ? (
              <button type="button" className="button button--danger-quiet" onClick={onDeactivate}>
                <Power size={15} aria-hidden="true" />
                Deactivate
              </button>
            ) : (
              <button type="button" className="button" disabled={busy} onClick={onReactivate}>
                <RotateCcw size={15} aria-hidden="true" />
                Reactivate
              </button>
            )}
          </div>
        </article>
      )}
    </section>
  );
}
