// The business report over a window of time: revenue, groomers, services,
// clients and appointments.
import { normalizeSearchText } from '../../../helpers/text';
import type { Appointment, BusinessReport, DateRange, Id, Transaction } from '../../records';
import { invalid } from '../failures';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { requireInstant, sumChecked } from '../validation';

type GroomerRow = BusinessReport['groomers'][number];
type ServiceRow = BusinessReport['services'][number];

const averageOf = (total: number, count: number) => (count === 0 ? 0 : Math.round(total / count));

function revenueOf(sales: readonly Transaction[]): BusinessReport['revenue'] {
  const sum = (pick: (sale: Transaction) => number, label: string) => sumChecked(sales.map(pick), label);
  const totalCents = sum((sale) => sale.totalCents, 'Report total');
  return {
    transactionCount: sales.length,
    subtotalCents: sum((sale) => sale.subtotalCents, 'Report subtotal'),
    discountCents: sum((sale) => sale.discountCents, 'Report discounts'),
    taxCents: sum((sale) => sale.taxCents, 'Report taxes'),
    tipCents: sum((sale) => sale.tipCents, 'Report tips'),
    totalCents,
    averageTicketCents: averageOf(totalCents, sales.length),
  };
}

const serviceRevenue = (sale: Transaction) =>
  sale.items.filter((item) => item.kind === 'service').reduce((sum, item) => sum + item.totalCents, 0);

function groomerRows(store: DemoStore, sales: readonly Transaction[]): GroomerRow[] {
  const rows = new Map<string, GroomerRow>();
  for (const sale of sales) {
    const groomerId =
      sale.appointmentId == null ? undefined : (store.appointments.get(sale.appointmentId)?.groomerId ?? undefined);
    const key = groomerId ?? 'unassigned';
    const row = rows.get(key) ?? {
      ...(groomerId === undefined ? {} : { groomerId }),
      groomerName: (groomerId === undefined ? undefined : store.staff.get(groomerId)?.displayName) ?? 'Unassigned',
      appointments: 0,
      serviceRevenueCents: 0,
      tipsCents: 0,
      averageTicketCents: 0,
    };
    rows.set(key, {
      ...row,
      appointments: row.appointments + 1,
      serviceRevenueCents: row.serviceRevenueCents + serviceRevenue(sale),
      tipsCents: row.tipsCents + sale.tipCents,
    });
  }
  return [...rows.values()]
    .map((row) => ({
      ...row,
      averageTicketCents: averageOf(row.serviceRevenueCents + row.tipsCents, row.appointments),
    }))
    .sort((left, right) => right.serviceRevenueCents - left.serviceRevenueCents);
}

function serviceRows(store: DemoStore, sales: readonly Transaction[]): ServiceRow[] {
  const rows = new Map<string, ServiceRow>();
  for (const sale of sales) {
    const visit: Appointment | undefined =
      sale.appointmentId == null ? undefined : store.appointments.get(sale.appointmentId);
    for (const item of sale.items.filter((each) => each.kind === 'service')) {
      // A line of the visit with the item's name gives the service; otherwise the name alone groups it.
      const serviceId: Id | undefined =
        visit?.services.find((line) => line.serviceName === item.description)?.serviceId ?? undefined;
      const key = serviceId ?? `name:${normalizeSearchText(item.description)}`;
      const row = rows.get(key) ?? {
        ...(serviceId === undefined ? {} : { serviceId }),
        serviceName: item.description,
        quantity: 0,
        revenueCents: 0,
        averagePriceCents: 0,
      };
      rows.set(key, {
        ...row,
        quantity: row.quantity + item.quantity,
        revenueCents: row.revenueCents + item.totalCents,
      });
    }
  }
  return [...rows.values()]
    .map((row) => ({ ...row, averagePriceCents: averageOf(row.revenueCents, row.quantity) }))
    .sort((left, right) => right.revenueCents - left.revenueCents);
}

function getReports(store: DemoStore, range: DateRange): BusinessReport {
  const from = requireInstant(range?.from, 'Report start');
  const to = requireInstant(range?.to, 'Report end');
  if (Date.parse(from) >= Date.parse(to)) throw invalid('Report range must end after it begins.');
  const inRange = (instant: string | null | undefined) =>
    instant != null && Date.parse(instant) >= Date.parse(from) && Date.parse(instant) < Date.parse(to);

  const sales = [...store.transactions.values()].filter(
    (sale) => sale.status === 'completed' && inRange(sale.completedAt),
  );
  const visits = [...store.appointments.values()].filter((visit) => inRange(visit.startsAt));
  const count = (status: Appointment['status']) => visits.filter((visit) => visit.status === status).length;
  const completed = visits.filter((visit) => visit.status === 'completed');
  const served = new Set(completed.map((visit) => visit.clientId));
  const returning = [...served].filter((clientId) =>
    [...store.appointments.values()].some(
      (visit) =>
        visit.clientId === clientId && visit.status === 'completed' && Date.parse(visit.startsAt) < Date.parse(from),
    ),
  );
  const clients = [...store.clients.values()];
  const rate = (part: number) => (visits.length === 0 ? 0 : part / visits.length);

  return {
    range: { from, to },
    revenue: revenueOf(sales),
    groomers: groomerRows(store, sales),
    services: serviceRows(store, sales),
    customers: {
      newClients: clients.filter((client) => inRange(client.createdAt)).length,
      returningClients: returning.length,
      inactiveClients: clients.filter((client) => client.accountStatus !== 'active').length,
      clientsServed: served.size,
      averageVisitsPerClient: served.size === 0 ? 0 : completed.length / served.size,
    },
    appointments: {
      total: visits.length,
      completed: completed.length,
      cancelled: count('cancelled'),
      noShow: count('no_show'),
      cancellationRate: rate(count('cancelled')),
      noShowRate: rate(count('no_show')),
    },
  };
}

export function reportOperations({ read }: DemoRunner): DemoOperations<'getReports'> {
  return {
    getReports: (range) => read((store) => getReports(store, range)),
  };
}
