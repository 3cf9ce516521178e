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
    [11, 8],
    [3, 3],
  ])('charts the first eight of %i services', (count, charted) => {
    render(<ServiceRevenuePanel services={services(count)} />);
    expect(screen.getByText(`Top ${charted} services`)).toBeTruthy();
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
