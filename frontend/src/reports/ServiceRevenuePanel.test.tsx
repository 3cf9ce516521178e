// @vitest-environment jsdom
import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ServiceRevenuePanel } from './ServiceRevenuePanel';

const services = (count: number) =>
  Array.from({ length: count }, (_, index) => ({
    serviceName: `Service ${index + 1}`,
    quantity: 1,
    revenueCents: (count - index) * 1000,
    averagePriceCents: (count - index) * 1000,
  }));

describe('the service revenue panel', () => {
  it.each([
    [11, 8, 'Top 8 services'],
    [3, 3, 'Top 3 services'],
    [1, 1, 'Top 1 service'],
  ])('charts the first eight of %i services', (count, charted, heading) => {
    render(<ServiceRevenuePanel services={services(count)} />);
    expect(screen.getByText(heading)).toBeTruthy();
    const chart = screen.getByRole('img', { name: 'Service revenue chart' });
    expect(within(chart).queryByText(`Service ${charted}`)).not.toBeNull();
    expect(within(chart).queryByText(`Service ${charted + 1}`)).toBeNull();
  });

  it('says so when nothing was sold', () => {
    render(<ServiceRevenuePanel services={[]} />);
    expect(screen.getByText('No completed service revenue in this range.')).toBeTruthy();
    expect(screen.queryByRole('img', { name: 'Service revenue chart' })).toBeNull();
  });
});
