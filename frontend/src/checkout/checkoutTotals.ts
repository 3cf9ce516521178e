// The checkout preview, computed as the repository computes the sale so the
// desk can pay it exactly.
import { computeTaxCents, sumCents } from '../helpers/money';
import type { Appointment, ChargeKind, CheckoutChargeInput } from '../repository/records';

/** A charge the desk added: discounts and coupons hold a positive amount, a credit adjustment a negative one. */
export type AddedCharge = CheckoutChargeInput;

export interface CheckoutTotals {
  serviceCents: number;
  positiveChargeCents: number;
  subtotalCents: number;
  discountCents: number;
  taxableCents: number;
  taxCents: number;
  tipCents: number;
  totalCents: number;
}

const takenOff = (kind: ChargeKind) => kind === 'discount' || kind === 'coupon';

/** The signed line total of a charge: a discount or coupon is taken off. */
export function chargeLineCents(charge: AddedCharge): number {
  return takenOff(charge.kind) ? -Math.abs(charge.amountCents) : charge.amountCents;
}

/**
 * Whether a charge's line counts toward the taxed amount. Discounts and
 * coupons always lower it, whatever their flag: the repository takes every
 * one of them off before tax.
 */
export function chargeIsTaxed(charge: AddedCharge): boolean {
  return takenOff(charge.kind) || charge.taxable;
}

/** The charge as the repository receives it. */
export function chargeInput(charge: AddedCharge): CheckoutChargeInput {
  return { ...charge, taxable: chargeIsTaxed(charge) };
}

export function computeCheckoutTotals(
  appointment: Pick<Appointment, 'services'>,
  charges: readonly AddedCharge[],
  tipCents: number,
  taxRateBasisPoints: number,
): CheckoutTotals {
  const lines = [
    ...appointment.services.map((line) => ({
      total: line.adjustedPriceCents * line.quantity,
      taxable: line.taxable,
      service: true,
    })),
    ...charges.map((charge) => ({ total: chargeLineCents(charge), taxable: chargeIsTaxed(charge), service: false })),
  ];
  const sumOf = (wanted: (line: (typeof lines)[number]) => boolean) =>
    sumCents(lines.filter(wanted).map((line) => line.total));

  const serviceCents = sumOf((line) => line.service);
  const positiveChargeCents = sumOf((line) => !line.service && line.total > 0);
  const subtotalCents = sumOf((line) => line.total > 0);
  const discountCents = -sumOf((line) => line.total < 0);
  const taxableCents = Math.max(0, sumOf((line) => line.taxable));
  const taxCents = computeTaxCents(taxableCents, taxRateBasisPoints);
  const totalCents = sumCents([subtotalCents, -discountCents, taxCents, tipCents]);
  return {
    serviceCents,
    positiveChargeCents,
    subtotalCents,
    discountCents,
    taxableCents,
    taxCents,
    tipCents,
    totalCents,
  };
}

/** That share of the services, to the nearest cent with halves up. */
export function tipForPercentage(serviceCents: number, percentage: number): number {
  return Math.floor((serviceCents * percentage + 50) / 100);
}
