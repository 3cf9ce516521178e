import { CreditCard, ShieldCheck } from 'lucide-react';
import { formatCents } from '../helpers/money';
import type { CheckoutForm } from './useCheckoutForm';

interface CheckoutSummaryProps {
  petName: string;
  form: CheckoutForm;
  taxRateBasisPoints: number;
}

/** The order total beside the form, with the button that completes the sale. */
export function CheckoutSummary({ petName, form, taxRateBasisPoints }: CheckoutSummaryProps) {
  const { totals } = form;
  const row = (label: string, value: string, extra?: string) => (
    <div className="checkout-summary__row">
      <dt>
        {label}
        {extra && <small> {extra}</small>}
      </dt>
      <dd>{value}</dd>
    </div>
  );
  return (
    <aside className="checkout-summary" aria-label="Order total">
      <p className="panel__eyebrow">ORDER TOTAL</p>
      <h3>{petName}</h3>
      <dl>
        {row('Services', formatCents(totals.serviceCents))}
        {totals.positiveChargeCents > 0 && row('Added charges', formatCents(totals.positiveChargeCents))}
        {totals.discountCents > 0 && row('Discounts / credits', `−${formatCents(totals.discountCents)}`)}
        {row('Tax', formatCents(totals.taxCents), `${(taxRateBasisPoints / 100).toFixed(2)}%`)}
        {row('Tip', formatCents(totals.tipCents))}
        <div className="checkout-summary__row checkout-summary__total">
          <dt>Total</dt>
          <dd>{formatCents(totals.totalCents)}</dd>
        </div>
        {row('Payment entered', formatCents(form.entered))}
      </dl>
      <button
        type="submit"
        className="button button--primary button--large checkout-summary__submit"
        disabled={form.completing || form.balanceCents !== 0}
      >
        <CreditCard size={16} aria-hidden="true" />
        {form.completing ? 'Completing checkout…' : `Complete ${formatCents(totals.totalCents)} checkout`}
      </button>
      <p className="checkout-summary__note">
        <ShieldCheck size={14} aria-hidden="true" /> Tolvane stores payment type, amount, and optional provider receipt
        references only.
      </p>
    </aside>
  );
}
