import type { BusinessReport } from '../repository/records';
import { ReportPanel } from './ReportPanel';
import { countOf } from '../helpers/countText';
import { ServiceRevenueChart } from './ServiceRevenueChart';

const chartedServices = 8;

export function ServiceRevenuePanel({ services }: { services: BusinessReport['services'] }) {
  const charted = services.slice(0, chartedServices);
  return (
    <ReportPanel
      eyebrow="SERVICES"
      title="Revenue by service"
      aside={<span className="report-panel__aside">Top {countOf(charted.length, 'service')}</span>}
    >
      {charted.length === 0 ? (
        <p className="report-panel__empty">No completed service revenue in this range.</p>
      ) : (
        <ServiceRevenueChart services={charted} />
      )}
    </ReportPanel>
  );
}
