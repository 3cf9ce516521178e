import { describe, expect, it } from 'vitest';
import type { Service } from '../repository/records';
import { catalogSummary, matchingServices, servicePage, shownServiceId } from './serviceCatalog';
import { initialServiceForm, readServiceForm, serviceFormSentences } from './serviceForm';

function service(index: number, changes: Partial<Service> = {}): Service {
  return {
    id: `service-${index}`,
    name: `Service ${index}`,
    category: 'Grooming',
    description: '',
    defaultDurationMinutes: 30,
    defaultPriceCents: 1000,
    taxable: true,
    active: true,
    createdAt: '2025-01-01T00:00:00.000Z',
    updatedAt: '2025-01-01T00:00:00.000Z',
    ...changes,
  };
}

describe('the catalog list', () => {
  const menu = [
    ...Array.from({ length: 13 }, (_, index) => service(index + 1)),
    service(14, { name: 'Crème Rinse', category: 'Coat Care', active: false, defaultDurationMinutes: 999 }),
  ];

  it('filters by status and finds text in name, category or description, ignoring accents and case', () => {
    expect(matchingServices(menu, 'inactive', '')).toHaveLength(1);
    expect(matchingServices(menu, 'active', 'creme')).toHaveLength(0);
    expect(matchingServices(menu, 'all', 'CREME').map(({ id }) => id)).toEqual(['service-14']);
    expect(matchingServices(menu, 'all', 'coat care')).toHaveLength(1);
  });

  it('pages twelve at a time, names a single match in the singular, and keeps a page past the end on the last', () => {
    const active = matchingServices(menu, 'active', '');
    expect(servicePage(active, 1)).toMatchObject({ page: 1, pages: 2, text: '13 services · Page 1 of 2' });
    expect(servicePage(active, 5)).toMatchObject({ page: 2, text: '13 services · Page 2 of 2' });
    expect(servicePage(active, 5).items.map(({ id }) => id)).toEqual(['service-13']);
    expect(servicePage(active.slice(0, 1), 1).text).toBe('1 service · Page 1 of 1');
    expect(servicePage([], 1)).toMatchObject({ items: [], pages: 1, text: '0 services · Page 1 of 1' });
  });

  it('shows the chosen service while it matches, else the first of the page', () => {
    const active = matchingServices(menu, 'active', '');
    const second = servicePage(active, 2);
    expect(shownServiceId('service-3', active, second)).toBe('service-3');
    expect(shownServiceId('service-14', active, second)).toBe('service-13');
    expect(shownServiceId(undefined, [], servicePage([], 1))).toBeUndefined();
  });

  it('sums up active services and every category, inactive ones included', () => {
    expect(catalogSummary(menu)).toEqual({ activeCount: 13, categoryCount: 2, averageMinutes: 30 });
    expect(catalogSummary([service(1, { active: false })]).averageMinutes).toBe(0);
  });
});

describe('the service form', () => {
  const form = initialServiceForm();

  it.each([
    ['72', 7200],
    ['72.5', 7250],
    ['$72.00', 7200],
    ['72.00', 7200],
  ])('takes the price %j as %i cents', (price, cents) => {
    expect(readServiceForm({ ...form, price }, true)).toMatchObject({ input: { defaultPriceCents: cents } });
  });

  it.each([
    ['72.005', '60', { price: serviceFormSentences.price }],
    ['-5', '60', { price: serviceFormSentences.price }],
    ['10', '60.5', { duration: serviceFormSentences.duration }],
    ['10', '0', { duration: serviceFormSentences.duration }],
    ['10', '1441', { duration: serviceFormSentences.duration }],
    ['abc', '', { price: serviceFormSentences.price, duration: serviceFormSentences.duration }],
  ])('refuses the price %j with the duration %j', (price, duration, errors) => {
    expect(readServiceForm({ ...form, price, duration }, true)).toEqual({ errors });
  });

  it('starts an existing service from its values and keeps its active flag when saved', () => {
    const stored = service(1, { defaultPriceCents: 7250, defaultDurationMinutes: 1440, active: false });
    const values = initialServiceForm(stored);
    expect(values).toMatchObject({ price: '72.50', duration: '1440' });
    expect(readServiceForm(values, stored.active)).toMatchObject({
      input: { active: false, defaultDurationMinutes: 1440 },
    });
  });
});
