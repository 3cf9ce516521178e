import { useEffect, useMemo, useRef, useState } from 'react';
import { cardDataSentence, looksLikeCardData } from '../helpers/cardData';
import { formatCents, formatCentsForInput, parseDollarsToCents } from '../helpers/money';
import { useSubmission } from '../components/useSubmission';
import { useRepository } from '../repository/TolvaneProvider';
import type { CheckoutPaymentInput, PaymentMethod, Transaction } from '../repository/records';
import { chargeInput, computeCheckoutTotals, type AddedCharge } from './checkoutTotals';
import { enteredCents, newPaymentRow, remainingFor, type PaymentRow } from './paymentRows';
import type { PickupEntry } from './pickupQueue';
import { saveFailedSentence } from '../helpers/failureSentence';

export const noTip = '0.00';

/** The first failed check before sending, in the order the desk should fix them; none when all pass. */
function firstProblem(tipText: string, totalCents: number, balanceCents: number, rows: readonly PaymentRow[]) {
  if (tipText.trim() !== '' && parseDollarsToCents(tipText) === undefined)
    return 'Enter the tip as dollars and cents, such as 15.00.';
  if (totalCents < 0) return 'Checkout total must be greater than zero.';
  // A complimentary visit has nothing to collect and is completed without a payment.
  if (totalCents === 0) return undefined;
  if (balanceCents > 0) return `${formatCents(balanceCents)} still needs payment.`;
  if (balanceCents < 0) return `Payments exceed the total by ${formatCents(-balanceCents)}.`;
  for (const row of rows) {
    const amount = parseDollarsToCents(row.amount);
    if (amount === undefined || amount <= 0) return 'Every split payment must be greater than zero.';
    if (looksLikeCardData(row.reference)) return cardDataSentence;
  }
  return undefined;
}

function paymentInput(row: PaymentRow): CheckoutPaymentInput {
  const reference = row.reference.trim();
  return {
    method: row.method,
    amountCents: parseDollarsToCents(row.amount)!,
    ...(reference === '' ? {} : { reference }),
  };
}

/**
 * The checkout form of one visit: its added charges, tip and payment rows,
 * the preview totals, and completing the sale. The page gives each visit a
 * fresh form, so nothing carries over from the previous pet.
 */
export function useCheckoutForm(entry: PickupEntry, taxRateBasisPoints: number, onCompleted: (sale: Transaction) => void) {
  const { repository, refresh } = useRepository();
  const [charges, setCharges] = useState<AddedCharge[]>([]);
  const [tipText, setTipText] = useState(noTip);
  const [rows, setRows] = useState<PaymentRow[]>(() => [newPaymentRow(1, 'cash')]);
  const nextRowId = useRef(2);
  // The receipt replaces the form once the sale is stored, so the button stays held until then.
  const { busy: completing, error, setError, submit } = useSubmission(saveFailedSentence, { keepAfterSuccess: true });

  const tipCents = parseDollarsToCents(tipText) ?? 0;
  const totals = useMemo(
    () => computeCheckoutTotals(entry.appointment, charges, tipCents, taxRateBasisPoints),
    [entry.appointment, charges, tipCents, taxRateBasisPoints],
  );
  const entered = enteredCents(rows);
  const balanceCents = totals.totalCents - entered;

  // One row follows the total; split rows keep what the desk typed.
  useEffect(() => {
    if (rows.length === 1) setRows(([only]) => [{ ...only!, amount: formatCentsForInput(totals.totalCents) }]);
  }, [totals.totalCents, rows.length]);

  const updateRow = (id: number, change: Partial<PaymentRow>) =>
    setRows((current) => current.map((row) => (row.id === id ? { ...row, ...change } : row)));

  const complete = async () => {
    const problem = firstProblem(tipText, totals.totalCents, balanceCents, rows);
    if (problem !== undefined) return setError(problem);
    await submit(async () => {
      const sale = await repository.completeCheckout({
        appointmentId: entry.appointment.id,
        charges: charges.map(chargeInput),
        tipCents,
        payments: totals.totalCents === 0 ? [] : rows.map(paymentInput),
      });
      onCompleted(sale);
      refresh();
    });
  };

  return {
    charges,
    addCharge: (charge: AddedCharge) => setCharges((current) => [...current, charge]),
    removeCharge: (index: number) => setCharges((current) => current.filter((_, at) => at !== index)),
    tipText,
    setTipText,
    rows,
    splitPayment: () => setRows((current) => [...current, newPaymentRow(nextRowId.current++, 'credit_card')]),
    removeRow: (id: number) => setRows((current) => current.filter((row) => row.id !== id)),
    setRowMethod: (id: number, method: PaymentMethod) => updateRow(id, { method }),
    setRowAmount: (id: number, amount: string) => updateRow(id, { amount }),
    setRowReference: (id: number, reference: string) => updateRow(id, { reference }),
    fillRemaining: (id: number) => updateRow(id, { amount: remainingFor(rows, id, totals.totalCents) }),
    totals,
    entered,
    balanceCents,
    error,
    setError,
    completing,
    complete,
  };
}

export type CheckoutForm = ReturnType<typeof useCheckoutForm>;
