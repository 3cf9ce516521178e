import { describe, expect, it } from 'vitest';
import sharedCasesText from '../../../tests/shared_cases/repository_cases.json?raw';
import { formatCentsForInput } from '../helpers/money';
import type { AppointmentService, ChargeKind } from '../repository/records';
import { computeCheckoutTotals, tipForPercentage, type AddedCharge } from './checkoutTotals';
import { newPaymentRow, remainingFor } from './paymentRows';

interface TotalsCase {
  name: string;
  taxRateBasisPoints: number;
  serviceLines: Array<{ priceCents: number; quantity: number; taxable: boolean }>;
  charges: Array<{ kind: ChargeKind; description: string; amountCents: number; taxable: boolean }>;
  tipCents: number;
  expected: { native: { taxCents: number; tipCents: number; totalCents: number } };
}

const { checkoutTotals } = JSON.parse(sharedCasesText) as { checkoutTotals: { cases: TotalsCase[] } };

const visitWith = (lines: TotalsCase['serviceLines']) => ({
  services: lines.map(
    (line, index): AppointmentService => ({
      id: `line-${index}`,
      appointmentId: 'visit',
      serviceName: `Service ${index}`,
      quantity: line.quantity,
      durationMinutes: 60,
      originalPriceCents: line.priceCents,
      adjustedPriceCents: line.priceCents,
      taxable: line.taxable,
    }),
  ),
});

describe('computeCheckoutTotals', () => {
  // The desk must pay exactly what the desktop repository will charge.
  it.each(checkoutTotals.cases.map((each) => [each.name, each] as const))('previews what the repository charges: %s', (_name, each) => {
    const totals = computeCheckoutTotals(visitWith(each.serviceLines), each.charges, each.tipCents, each.taxRateBasisPoints);
    const { taxCents, tipCents, totalCents } = each.expected.native;
    expect({ taxCents: totals.taxCents, tipCents: totals.tipCents, totalCents: totals.totalCents }).toEqual({
      taxCents,
      tipCents,
      totalCents,
    });
  });

  it('works the example through: 6000 less a 500 discount, taxed at 8.25 %, with a 900 tip', () => {
    const discount: AddedCharge = { kind: 'discount', description: 'Loyalty', amountCents: 500, taxable: true };
    expect(computeCheckoutTotals(visitWith([{ priceCents: 6000, quantity: 1, taxable: true }]), [discount], 900, 825)).toEqual({
      serviceCents: 6000,
      positiveChargeCents: 0,
      subtotalCents: 6000,
      discountCents: 500,
      taxableCents: 5500,
      taxCents: 454,
      tipCents: 900,
      totalCents: 6854,
    });
  });

  it('takes a credit adjustment off the total and, when taxable, off the taxed amount', () => {
    const visit = visitWith([{ priceCents: 6000, quantity: 1, taxable: true }]);
    const credit: AddedCharge = { kind: 'adjustment', description: 'Sorry for the wait', amountCents: -1000, taxable: true };
    const untaxedCredit = { ...credit, taxable: false };
    expect(computeCheckoutTotals(visit, [credit], 0, 1000)).toMatchObject({ taxableCents: 5000, taxCents: 500, totalCents: 5500 });
    expect(computeCheckoutTotals(visit, [untaxedCredit], 0, 1000)).toMatchObject({ taxableCents: 6000, totalCents: 5600 });
  });
});

describe('tips and payment amounts', () => {
  it.each([
    [7200, 15, '10.80'],
    [7200, 20, '14.40'],
    [3333, 15, '5.00'], // 499.95 rounds half up
    [3330, 25, '8.33'], // 832.5 rounds half up
  ])('a tip on %i cents of services at %i %% is %s', (services, percentage, text) => {
    expect(formatCentsForInput(tipForPercentage(services, percentage))).toBe(text);
  });

  it.each([
    [1234, '12.34'],
    [5, '0.05'],
    [-5, '-0.05'],
    [0, '0.00'],
  ])('writes %i cents as %s', (cents, text) => expect(formatCentsForInput(cents)).toBe(text));

  it('fills "Remaining" with what the other rows leave, never below zero, counting only amounts that read', () => {
    const rows = [
      { ...newPaymentRow(1, 'cash'), amount: '20.00' },
      newPaymentRow(2, 'credit_card'),
      { ...newPaymentRow(3, 'check'), amount: 'ten' },
    ];
    expect(remainingFor(rows, 2, 6854)).toBe('48.54');
    expect(remainingFor([{ ...rows[0]!, amount: '80.00' }, rows[1]!], 2, 6854)).toBe('0.00');
  });
});
