import { useState } from 'react';
import { formatCents } from '../helpers/money';
import type { BusinessReport } from '../repository/records';
import { valueTicks } from './chartScale';

type ServiceRevenue = BusinessReport['services'][number];

interface ServiceRevenueChartProps {
  services: readonly ServiceRevenue[];
}

/**
 * Horizontal bars of revenue in dollars, one per service: names on the left,
 * dollar ticks below, dashed vertical grid lines, the figure as money on hover.
 */
export function ServiceRevenueChart({ services }: ServiceRevenueChartProps) {
  const [hovered, setHovered] = useState<number>();
  const ticks = valueTicks(Math.max(...services.map((service) => service.revenueCents / 100)));
  const top = ticks[ticks.length - 1] || 1;
  const share = (dollars: number) => `${(dollars / top) * 100}%`;

  return (
    <div className="report-chart" role="img" aria-label="Service revenue chart">
      <div className="report-chart__plot">
        <div className="report-chart__grid" aria-hidden="true">
          {ticks.map((tick) => (
            <span key={tick} className="report-chart__grid-line" style={{ left: share(tick) }} />
          ))}
        </div>
        {services.map((service, index) => (
          <div
            key={`${service.serviceId ?? ''}:${service.serviceName}`}
            className="report-chart__row"
            onMouseEnter={() => setHovered(index)}
            onMouseLeave={() => setHovered(undefined)}
          >
            <span className="report-chart__category" title={service.serviceName}>
              {service.serviceName}
            </span>
            <span className="report-chart__track">
              <span className="report-chart__bar" style={{ width: share(service.revenueCents / 100) }} />
              {hovered === index && (
                <span className="report-chart__tooltip">
                  <strong>{service.serviceName}</strong>
                  <span>Revenue: {formatCents(service.revenueCents)}</span>
                </span>
              )}
            </span>
          </div>
        ))}
      </div>
      <div className="report-chart__axis" aria-hidden="true">
        {ticks.map((tick) => (
          <span key={tick} style={{ left: share(tick) }}>
            ${tick}
          </span>
        ))}
      </div>
    </div>
  );
}
