// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { expect, it } from 'vitest';
import type { BusinessReport } from '../repository/records';
import { GroomerProductionPanel } from './GroomerProductionPanel';
import { ReportMetrics } from './ReportMetrics';
import { VisitOutcomesPanel } from './VisitOutcomesPanel';

// A large shop's years: every count runs past a thousand.
const report: BusinessReport = {
  range: { from: '2023-01-01T06:00:00.000Z', to: '2026-01-01T06:00:00.000Z' },
  revenue: {
    transactionCount: 84473,
    subtotalCents: 0,
    discountCents: 0,
    taxCents: 0,
    tipCents: 123456789,
    totalCents: 987654321,
    averageTicketCents: 11692,
  },
  groomers: [{ groomerId: 's1', groomerName: 'Ines', appointments: 12045, serviceRevenueCents: 100, tipsCents: 0, averageTicketCents: 100 }],
  services: [],
  customers: { newClients: 2500, returningClients: 0, inactiveClients: 0, clientsServed: 31250, averageVisitsPerClient: 2.7 },
  appointments: { total: 100000, completed: 84473, cancelled: 9120, noShow: 1204, cancellationRate: 0.0912, noShowRate: 0.01204 },
};

it('prints every count and sum of a report with thousands separators', () => {
  render(
    <>
      <ReportMetrics report={report} />
      <VisitOutcomesPanel appointments={report.appointments} />
      <GroomerProductionPanel groomers={report.groomers} />
    </>,
  );
  const tile = (label: string) => screen.getByRole('region', { name: label }).textContent;
  expect(tile('Completed revenue')).toBe('Completed revenue$9,876,543.2184,473 completed checkouts');
  expect(tile('Appointments completed')).toBe('Appointments completed84,4739,120 cancelled · 1,204 no-show');
  expect(tile('Clients served')).toBe('Clients served31,2502,500 new clients');
  expect(screen.getByText('Cancelled').parentElement?.textContent).toBe('Cancelled9,1209.1%');
  expect(screen.getByRole('row', { name: /Ines/ }).textContent).toBe('Ines12,045$1.00$1.00');
});

it('says one checkout and one new client in the singular', () => {
  const one = { ...report, revenue: { ...report.revenue, transactionCount: 1 }, customers: { ...report.customers, newClients: 1 } };
  render(<ReportMetrics report={one} />);
  expect(screen.getByText('1 completed checkout')).toBeTruthy();
  expect(screen.getByText('1 new client')).toBeTruthy();
});
