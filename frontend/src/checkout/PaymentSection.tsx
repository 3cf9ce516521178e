import { Split, Trash2 } from 'lucide-react';
import { IconButton } from '../components/IconButton';
import { formatCents } from '../helpers/money';
import type { PaymentMethod } from '../repository/records';
import { MoneyInput } from './MoneyInput';
import { paymentMethods } from './paymentRows';
import type { CheckoutForm } from './useCheckoutForm';

/** The payment rows and whether they add up to the total. */
export function PaymentSection({ form }: { form: CheckoutForm }) {
  const split = form.rows.length > 1;
  return (
    <section className="checkout-section" aria-labelledby="checkout-payment-title">
      <div className="checkout-section__header">
        <div>
          <p className="panel__eyebrow">PAYMENT</p>
          <h3 id="checkout-payment-title">{split ? 'Split payment' : 'Collect payment'}</h3>
          <p className="checkout-section__line">Never enter a full card number or security code.</p>
        </div>
        <button type="button" className="button button--quiet" onClick={form.splitPayment}>
          <Split size={14} aria-hidden="true" /> Split payment
        </button>
      </div>
      {form.rows.map((row, index) => {
        const n = index + 1;
        return (
          <div key={row.id} className="checkout-payment-row">
            <span className="checkout-payment-row__number">{n}</span>
            <select
              aria-label={`Payment ${n} method`}
              value={row.method}
              onChange={(event) => form.setRowMethod(row.id, event.target.value as PaymentMethod)}
            >
              {paymentMethods.map(([method, label]) => (
                <option key={method} value={method}>
                  {label}
                </option>
              ))}
            </select>
            <MoneyInput label={`Payment ${n} amount`} value={row.amount} onChange={(amount) => form.setRowAmount(row.id, amount)} />
            <input
              type="text"
              aria-label={`Payment ${n} reference`}
              placeholder="Optional receipt/token/last 4 only"
              maxLength={120}
              value={row.reference}
              onChange={(event) => form.setRowReference(row.id, event.target.value)}
            />
            <button type="button" className="button" onClick={() => form.fillRemaining(row.id)}>
              Remaining
            </button>
            {split && (
              <IconButton label={`Remove payment ${n}`} onClick={() => form.removeRow(row.id)}>
                <Trash2 size={14} aria-hidden="true" />
              </IconButton>
            )}
          </div>
        );
      })}
      <BalanceLine balanceCents={form.balanceCents} />
    </section>
  );
}

function BalanceLine({ balanceCents }: { balanceCents: number }) {
  if (balanceCents === 0)
    return <p className="checkout-balance checkout-balance--settled">Payment matches total</p>;
  return (
    <p className="checkout-balance">
      <span>{balanceCents > 0 ? 'Balance due' : 'Overpayment'}</span>
      <strong>{formatCents(Math.abs(balanceCents))}</strong>
    </p>
  );
}
