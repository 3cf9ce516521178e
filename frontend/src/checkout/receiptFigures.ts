import { sumCents } from '../helpers/money';
import type { Transaction } from '../repository/records';

/**
 * The receipt's sums read from its own lines: every line taken off (discounts,
 * coupons and credits alike) counts under "Discounts / credits", and the
 * subtotal is every other line but the tax, so the printed sums add up to the
 * total however the repository files an adjustment.
 */
export function receiptFigures(transaction: Pick<Transaction, 'items'>) {
  const sales = transaction.items.filter((item) => item.kind !== 'tax');
  return {
    subtotalCents: sumCents(sales.filter((item) => item.totalCents > 0).map((item) => item.totalCents)),
    creditsCents: -sumCents(sales.filter((item) => item.totalCents < 0).map((item) => item.totalCents)),
  };
}

/** The number printed on the receipt: the one given at checkout, else the record's id. */
export const receiptNumber = (transaction: Pick<Transaction, 'id' | 'receiptNumber'>) =>
  transaction.receiptNumber ?? transaction.id;
