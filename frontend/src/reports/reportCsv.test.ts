import { describe, expect, it } from 'vitest';
import type { BusinessReport } from '../repository/records';
import { buildCsv, csvHeaderMismatch, csvMoney } from './csvText';
import { reportCsv } from './reportCsv';

const service = (serviceName: string, revenueCents: number) => ({
  serviceName,
  quantity: 2,
  revenueCents,
  averagePriceCents: revenueCents / 2,
});

const report: BusinessReport = {
  range: { from: '2025-03-01T06:00:00.000Z', to: '2025-03-13T05:00:00.000Z' },
  revenue: {
    transactionCount: 3,
    subtotalCents: 21000,
    discountCents: 500,
    taxCents: 1733,
    tipCents: 3005,
    totalCents: 25238,
    averageTicketCents: 8413,
  },
  groomers: [
    { groomerId: 'st-1', groomerName: 'Ana "Clips" Ruiz', appointments: 2, serviceRevenueCents: 15000, tipsCents: 3000, averageTicketCents: 9000 },
    { groomerName: '=HYPERLINK("http://x")', appointments: 1, serviceRevenueCents: 6000, tipsCents: 5, averageTicketCents: 6005 },
  ],
  services: [service('Bath, brush & nails', 12000), service('-Deshed', 6000), service('@home trim', 3000)],
  customers: { newClients: 1, returningClients: 2, inactiveClients: 0, clientsServed: 3, averageVisitsPerClient: 1 / 3 },
  appointments: { total: 6, completed: 3, cancelled: 2, noShow: 1, cancellationRate: 2 / 6, noShowRate: 1 / 6 },
};

describe('the report CSV', () => {
  const rows = reportCsv(report).split('\r\n');

  it('ends every row, the last included, with CR LF and starts with the header', () => {
    expect(reportCsv(report).endsWith('\r\n')).toBe(true);
    expect(rows.at(-1)).toBe('');
    expect(rows[0]).toBe('Section,Record,Metric,Value');
    // 7 revenue + 2 × 4 groomer + 3 × 3 service + 5 customer + 5 appointment rows.
    expect(rows.length - 2).toBe(34);
  });

  it.each([
    ['money with two decimals', 'Revenue,All transactions,Tips,30.05'],
    ['counts as integers', 'Revenue,All transactions,Transaction count,3'],
    ['inner quotes doubled inside a quoted field', 'Groomer production,"Ana ""Clips"" Ruiz",Appointments,2'],
    ['a formula-like name kept as text', `Groomer production,"'=HYPERLINK(""http://x"")",Tips,0.05`],
    ['a comma quoted', 'Services,"Bath, brush & nails",Revenue,120.00'],
    ['a leading minus on text prefixed', "Services,'-Deshed,Quantity,2"],
    ['a leading @ prefixed', "Services,'@home trim,Average price,15.00"],
    ['a fraction with two decimals', 'Customers,All customers,Average visits per client,0.33'],
    ['rates as fractions with four decimals', 'Appointments,All appointments,Cancellation rate,0.3333'],
    ['the no-show rate', 'Appointments,All appointments,No-show rate,0.1667'],
  ])('writes %s', (_case, row) => {
    expect(rows).toContain(row);
  });

  it('lists every service, not only the charted eight', () => {
    const eleven = { ...report, services: Array.from({ length: 11 }, (_, index) => service(`Service ${index + 1}`, 1000)) };
    const serviceRows = reportCsv(eleven)
      .split('\r\n')
      .filter((row) => row.startsWith('Services,') && row.includes(',Revenue,'));
    expect(serviceRows).toHaveLength(11);
  });
});

describe('CSV fields', () => {
  it.each([
    [-1250, '-12.50'],
    [5, '0.05'],
    [0, '0.00'],
    [123456789, '1234567.89'],
  ])('writes %i cents as %s', (cents, text) => {
    expect(csvMoney(cents).text).toBe(text);
  });

  it('leaves numbers, negative ones included, without the text prefix', () => {
    expect(buildCsv(['a', 'b', 'c', 'd'], [[-3, csvMoney(-500), null, undefined]])).toBe('a,b,c,d\r\n-3,-5.00,,\r\n');
  });

  it('quotes line breaks and keeps them', () => {
    expect(buildCsv(['a'], [['two\r\nlines'], ['+1 555']])).toBe('a\r\n"two\r\nlines"\r\n\'+1 555\r\n');
  });

  it('refuses a row whose length differs from the header', () => {
    expect(() => buildCsv(['a', 'b'], [['only one']])).toThrow(csvHeaderMismatch);
  });
});
