// The payment rows the desk fills in: amounts stay text until sent.
import { formatCentsForInput, parseDollarsToCents, sumCents } from '../helpers/money';
import type { PaymentMethod } from '../repository/records';

export interface PaymentRow {
  id: number;
  method: PaymentMethod;
  amount: string;
  reference: string;
}

export const paymentMethods: ReadonlyArray<[PaymentMethod, string]> = [
  ['cash', 'Cash'],
  ['credit_card', 'Credit card'],
  ['debit_card', 'Debit card'],
  ['check', 'Check'],
  ['other', 'Other'],
];

export const newPaymentRow = (id: number, method: PaymentMethod): PaymentRow => ({
  id,
  method,
  amount: '0.00',
  reference: '',
});

/** The sum of the amounts that read as dollars. */
export function enteredCents(rows: readonly PaymentRow[]): number {
  return sumCents(rows.map((row) => parseDollarsToCents(row.amount) ?? 0));
}

/** What is left for `row` once the others are counted, never below zero, as input text. */
export function remainingFor(rows: readonly PaymentRow[], rowId: number, totalCents: number): string {
  const others = enteredCents(rows.filter((row) => row.id !== rowId));
  return formatCentsForInput(Math.max(0, totalCents - others));
}
