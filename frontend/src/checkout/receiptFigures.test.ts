import { describe, expect, it } from 'vitest';
import type { TransactionItem } from '../repository/records';
import { receiptFigures, receiptLines, receiptNumber } from './receiptFigures';

const line = (kind: TransactionItem['kind'], totalCents: number): TransactionItem => ({
  id: `${kind}-${totalCents}`,
  transactionId: 'sale',
  kind,
  description: kind,
  quantity: 1,
  unitPriceCents: totalCents,
  totalCents,
  taxable: true,
});

describe('receiptFigures', () => {
  it('counts a credit adjustment under "Discounts / credits" beside the discounts, and leaves the tax line out', () => {
    const items = [line('service', 6000), line('misc', 500), line('discount', -500), line('adjustment', -1000), line('tax', 330)];
    expect(receiptFigures({ items })).toEqual({ subtotalCents: 6500, creditsCents: 1500 });
  });

  it('lists every line but the tax, which the sums show once', () => {
    const items = [line('service', 6000), line('tax', 330), line('discount', -500), line('misc', 500)];
    expect(receiptLines({ items }).map((item) => item.kind)).toEqual(['service', 'discount', 'misc']);
  });

  it('prints the receipt number given at checkout, else the record id', () => {
    expect(receiptNumber({ id: '41', receiptNumber: 'TV-1741811400000-000041' })).toBe('TV-1741811400000-000041');
    expect(receiptNumber({ id: '41' })).toBe('41');
  });
});
