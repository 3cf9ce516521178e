import { parseDollarsToCents } from '../helpers/money';
import type { ChargeKind } from '../repository/records';
import type { AddedCharge } from './checkoutTotals';

/** The add-charge row's inputs; they outlive a change of pet. */
export interface ChargeDraft {
  kind: ChargeKind;
  description: string;
  amount: string;
  direction: 'charge' | 'credit';
  taxable: boolean;
}

export const emptyChargeDraft: ChargeDraft = {
  kind: 'discount',
  description: '',
  amount: '',
  direction: 'charge',
  taxable: true,
};

export const chargeKinds: ReadonlyArray<[ChargeKind, string]> = [
  ['discount', 'Discount'],
  ['coupon', 'Coupon'],
  ['adjustment', 'Adjustment'],
  ['misc', 'Misc. charge'],
];

/** Discounts and coupons always come off the taxed amount, so only the other kinds ask. */
export const asksTaxable = (kind: ChargeKind) => kind === 'adjustment' || kind === 'misc';

/** The charge the draft describes, or the sentence that says what is missing. */
export function chargeFromDraft(draft: ChargeDraft): { charge: AddedCharge } | { error: string } {
  const description = draft.description.trim();
  if (description === '') return { error: 'Add a description for this discount or adjustment.' };
  const amount = parseDollarsToCents(draft.amount);
  if (amount === undefined || amount <= 0) return { error: 'Enter an amount greater than zero.' };
  const credit = draft.kind === 'adjustment' && draft.direction === 'credit';
  return {
    charge: {
      kind: draft.kind,
      description,
      amountCents: credit ? -amount : amount,
      taxable: asksTaxable(draft.kind) ? draft.taxable : true,
    },
  };
}
