import { sumCents } from '../helpers/money';
import type { Transaction } from '../repository/records';

/**
 * The receipt's sums read from its own lines: every line taken off (discounts,
 * coupons and credits alike) counts under "Discounts / credits", and the
 * subtotal is every other line but the tax, so the printed sums add up to the
 * total however the repository files an adjustment.
 */
export function receiptFigures(transaction: Pick<Transaction, 'items'>) {
  const sales = receiptLines(transaction);
  return {
    subtotalCents: sumCents(sales.filter((item) => item.totalCents > 0).map((item) => item.totalCents)),
    creditsCents: -sumCents(sales.filter((item) => item.totalCents < 0).map((item) => item.totalCents)),
  };
}

/**
 * The lines the receipt lists above its sums: every line of the sale but the
 * tax, which the sums show once under "Tax".
 */
export const receiptLines = (transaction: Pick<Transaction, 'items'>) =>
  transaction.items.filter((item) => item.kind !== 'tax');

/** The number printed on the receipt: the one given at checkout, else the record's id. */
export const receiptNumber = (transaction: Pick<Transaction, 'id' | 'receiptNumber'>) =>
  transaction.receiptNumber ?? transaction.id;
