// Checkout of a visit that is ready for pickup, and the transactions it leaves.
import { cardDataSentence, looksLikeCardData } from '../../../helpers/cardData';
import { computeTaxCents } from '../../../helpers/money';
import type {
  ChargeKind,
  CheckoutChargeInput,
  CheckoutPaymentInput,
  CompleteCheckoutInput,
  Id,
  Payment,
  PaymentMethod,
  Transaction,
  TransactionItem,
  TransactionListOptions,
} from '../../records';
import { duplicate, invalid, invalidTransition, paymentMismatch } from '../failures';
import { compareInstants } from '../instants';
import { withoutAbsent } from '../objects';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { newestFirst, type DemoStore } from '../store';
import {
  optionalText,
  requireOneOf,
  requireText,
  requireWholeAtLeast,
  requireWholeNumber,
  sumChecked,
} from '../validation';
import { refreshNextAppointment } from './booking';
import { movedAppointment } from './statusMoves';

const chargeKinds: readonly ChargeKind[] = ['discount', 'coupon', 'adjustment', 'misc'];
const paymentMethods: readonly PaymentMethod[] = ['cash', 'credit_card', 'debit_card', 'check', 'other'];

function chargeAmount(charge: CheckoutChargeInput, kind: ChargeKind): number {
  switch (kind) {
    case 'discount':
    case 'coupon':
      return -requireWholeAtLeast(charge.amountCents, 'Discount amount', 1);
    case 'misc':
      return requireWholeAtLeast(charge.amountCents, 'Miscellaneous charge', 1);
    case 'adjustment':
      if (!Number.isSafeInteger(charge.amountCents) || charge.amountCents === 0) {
        throw invalid('An adjustment must be a non-zero whole number of cents.');
      }
      return charge.amountCents;
  }
}

const longestReference = 160;

export function checkPaymentReference(reference: string | undefined): void {
  if (reference === undefined) return;
  if (looksLikeCardData(reference)) {
    throw invalid(cardDataSentence);
  }
  if ([...reference].length > longestReference) throw invalid('Payment reference is too long.');
}

/** Checkout's arithmetic: discounts count as taxable unless sent otherwise, so they lower the taxed amount. */
export function checkoutTotals(
  items: ReadonlyArray<Pick<TransactionItem, 'totalCents' | 'taxable'>>,
  tipCents: number,
  taxRateBasisPoints: number,
) {
  const subtotalCents = sumChecked(
    items.filter((item) => item.totalCents > 0).map((item) => item.totalCents),
    'Subtotal',
  );
  const discountCents = sumChecked(
    items.filter((item) => item.totalCents < 0).map((item) => -item.totalCents),
    'Discount',
  );
  if (discountCents > subtotalCents) throw invalid('Discounts and negative adjustments cannot exceed the subtotal.');
  const taxable = sumChecked(
    items.filter((item) => item.taxable).map((item) => item.totalCents),
    'Subtotal',
  );
  const taxCents = computeTaxCents(Math.max(0, taxable), taxRateBasisPoints);
  const tip = requireWholeNumber(tipCents, 'Tip');
  const totalCents = sumChecked([subtotalCents, -discountCents, taxCents, tip], 'Checkout total');
  return { subtotalCents, discountCents, taxCents, tipCents: tip, totalCents };
}

function payment(store: DemoStore, transactionId: Id, input: CheckoutPaymentInput, receivedAt: string): Payment {
  const reference = optionalText(input.reference);
  const method = requireOneOf(input.method, paymentMethods, 'Payment method');
  const amountCents = requireWholeAtLeast(input.amountCents, 'Payment amount', 1);
  checkPaymentReference(reference);
  return withoutAbsent({ id: store.checkedId('payment'), transactionId, method, amountCents, reference, receivedAt });
}

/** "TV-", the completion time in epoch milliseconds, "-", and the sale's count in six digits. */
function receiptNumber(store: DemoStore, completedAt: string): string {
  const count = String(store.transactions.size + 1).padStart(6, '0');
  return `TV-${Date.parse(completedAt)}-${count}`;
}

function completeCheckout(store: DemoStore, input: CompleteCheckoutInput): Transaction {
  const appointment = store.appointment(input.appointmentId);
  if (appointment.status !== 'ready_for_pickup')
    throw invalidTransition('The pet must be ready for pickup before checkout.');
  const checkedOut = [...store.transactions.values()].some(
    (sale) => sale.appointmentId === appointment.id && sale.status !== 'voided',
  );
  if (checkedOut) throw duplicate('This appointment has already been checked out.');

  const id = store.checkedId('transaction');
  const item = (fields: Omit<TransactionItem, 'id' | 'transactionId'>): TransactionItem => ({
    id: store.checkedId('transaction-item'),
    transactionId: id,
    ...fields,
  });
  const serviceItems = appointment.services.map((line) =>
    item({
      kind: 'service',
      description: line.serviceName,
      quantity: line.quantity,
      unitPriceCents: line.adjustedPriceCents,
      totalCents: requireWholeNumber(line.adjustedPriceCents * line.quantity, 'Service total'),
      taxable: line.taxable,
    }),
  );
  const chargeItems = (input.charges ?? []).map((charge) => {
    const kind = requireOneOf(charge.kind, chargeKinds, 'Charge type');
    const description = requireText(charge.description, 'Charge description');
    const amount = chargeAmount(charge, kind);
    return item({
      kind,
      description,
      quantity: 1,
      unitPriceCents: amount,
      totalCents: amount,
      taxable: charge.taxable ?? true,
    });
  });
  const totals = checkoutTotals(
    [...serviceItems, ...chargeItems],
    input.tipCents ?? 0,
    store.settings.taxRateBasisPoints,
  );
  const taxItems =
    totals.taxCents > 0
      ? [
          item({
            kind: 'tax',
            description: 'Tax',
            quantity: 1,
            unitPriceCents: totals.taxCents,
            totalCents: totals.taxCents,
            taxable: false,
          }),
        ]
      : [];

  const now = store.now();
  // A complimentary visit (nothing due) is completed without a payment.
  if ((input.payments ?? []).length === 0 && totals.totalCents !== 0)
    throw paymentMismatch('At least one payment is required.');
  const payments = (input.payments ?? []).map((each) => payment(store, id, each, now));
  const paidCents = sumChecked(
    payments.map((each) => each.amountCents),
    'Payment total',
  );
  if (paidCents !== totals.totalCents) {
    throw paymentMismatch('Payments must exactly equal the checkout total.');
  }

  const transaction: Transaction = {
    id,
    receiptNumber: receiptNumber(store, now),
    appointmentId: appointment.id,
    clientId: appointment.clientId,
    petId: appointment.petId,
    status: 'completed',
    ...totals,
    items: [...serviceItems, ...chargeItems, ...taxItems],
    payments,
    completedAt: now,
    createdAt: now,
    updatedAt: now,
  };
  store.transactions.set(id, transaction);
  store.appointments.set(appointment.id, movedAppointment(store, appointment, 'completed'));
  const client = store.client(appointment.clientId);
  store.clients.set(client.id, {
    ...client,
    lastVisitAt: now,
    totalVisits: sumChecked([client.totalVisits, 1], 'Total visits'),
    lifetimeSpendCents: sumChecked([client.lifetimeSpendCents, transaction.totalCents], 'Lifetime spending'),
  });
  refreshNextAppointment(store, client.id);
  store.audit('checkout.completed', 'transaction', id, `Completed checkout for ${transaction.totalCents} cents.`);
  return transaction;
}

const closedAt = (sale: Transaction) => sale.completedAt ?? sale.createdAt;

function listTransactions(store: DemoStore, options: TransactionListOptions | null | undefined) {
  const statuses = options?.statuses ?? [];
  const matches = [...store.transactions.values()].filter(
    (sale) =>
      (options?.clientId == null || sale.clientId === options.clientId) &&
      (options?.petId == null || sale.petId === options.petId) &&
      (options?.appointmentId == null || sale.appointmentId === options.appointmentId) &&
      (statuses.length === 0 || statuses.includes(sale.status)) &&
      (options?.completedFrom == null || compareInstants(closedAt(sale), options.completedFrom) >= 0) &&
      (options?.completedBefore == null || compareInstants(closedAt(sale), options.completedBefore) < 0),
  );
  return pageOf(newestFirst(matches, closedAt), options);
}

export function checkoutOperations({
  read,
  write,
}: DemoRunner): DemoOperations<
  'completeCheckout' | 'getTransaction' | 'getTransactionForAppointment' | 'listTransactions'
> {
  return {
    completeCheckout: (input) => write((store) => completeCheckout(store, input)),
    getTransaction: (transactionId) => read((store) => store.transactions.get(transactionId) ?? null),
    getTransactionForAppointment: (appointmentId) =>
      read((store) => [...store.transactions.values()].find((sale) => sale.appointmentId === appointmentId) ?? null),
    listTransactions: (options) => read((store) => listTransactions(store, options)),
  };
}
