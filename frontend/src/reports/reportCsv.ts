import type { BusinessReport } from '../repository/records';
import { buildCsv, csvFixed, csvMoney, type CsvValue } from './csvText';

const header = ['Section', 'Record', 'Metric', 'Value'];

type MetricRow = [metric: string, value: CsvValue];

function section(name: string, record: string, metrics: MetricRow[]): CsvValue[][] {
  return metrics.map(([metric, value]) => [name, record, metric, value]);
}

/** The figures on screen as the report CSV, one metric per row. */
export function reportCsv(report: BusinessReport): string {
  const { revenue, customers, appointments } = report;
  return buildCsv(header, [
    ...section('Revenue', 'All transactions', [
      ['Transaction count', revenue.transactionCount],
      ['Subtotal', csvMoney(revenue.subtotalCents)],
      ['Discounts', csvMoney(revenue.discountCents)],
      ['Tax', csvMoney(revenue.taxCents)],
      ['Tips', csvMoney(revenue.tipCents)],
      ['Total', csvMoney(revenue.totalCents)],
      ['Average ticket', csvMoney(revenue.averageTicketCents)],
    ]),
    ...report.groomers.flatMap((groomer) =>
      section('Groomer production', groomer.groomerName, [
        ['Appointments', groomer.appointments],
        ['Service revenue', csvMoney(groomer.serviceRevenueCents)],
        ['Tips', csvMoney(groomer.tipsCents)],
        ['Average ticket', csvMoney(groomer.averageTicketCents)],
      ]),
    ),
    ...report.services.flatMap((service) =>
      section('Services', service.serviceName, [
        ['Quantity', service.quantity],
        ['Revenue', csvMoney(service.revenueCents)],
        ['Average price', csvMoney(service.averagePriceCents)],
      ]),
    ),
    ...section('Customers', 'All customers', [
      ['New clients', customers.newClients],
      ['Returning clients', customers.returningClients],
      ['Inactive clients', customers.inactiveClients],
      ['Clients served', customers.clientsServed],
      ['Average visits per client', csvFixed(customers.averageVisitsPerClient, 2)],
    ]),
    ...section('Appointments', 'All appointments', [
      ['Completed', appointments.completed],
      ['Cancelled', appointments.cancelled],
      ['No show', appointments.noShow],
      ['Cancellation rate', csvFixed(appointments.cancellationRate, 4)],
      ['No-show rate', csvFixed(appointments.noShowRate, 4)],
    ]),
  ]);
}
