import { countOf, countText } from '../helpers/countText';
import { formatCents } from '../helpers/money';
import type { BusinessReport } from '../repository/records';

export function ReportMetrics({ report }: { report: BusinessReport }) {
  const { revenue, appointments, customers } = report;
  const tiles: Array<[label: string, value: string, detail: string]> = [
    ['Completed revenue', formatCents(revenue.totalCents), countOf(revenue.transactionCount, 'completed checkout')],
    ['Average ticket', formatCents(revenue.averageTicketCents), `${formatCents(revenue.tipCents)} in tips`],
    [
      'Appointments completed',
      countText(appointments.completed),
      `${countText(appointments.cancelled)} cancelled · ${countText(appointments.noShow)} no-show`,
    ],
    ['Clients served', countText(customers.clientsServed), countOf(customers.newClients, 'new client')],
  ];
  return (
    <div className="report-metrics">
      {tiles.map(([label, value, detail]) => (
        <section key={label} className="report-metric" aria-label={label}>
          <p className="report-metric__label">{label}</p>
          <p className="report-metric__value">{value}</p>
          <p className="report-metric__detail">{detail}</p>
        </section>
      ))}
    </div>
  );
}
