import { CircleCheck, Printer, Receipt } from 'lucide-react';
import { formatShortDateTime, titleCaseCode } from '../helpers/dates';
import { formatCents } from '../helpers/money';
import type { Transaction } from '../repository/records';
import type { PickupEntry } from './pickupQueue';
import { receiptFigures, receiptLines, receiptNumber } from './receiptFigures';
import { clientFullName } from '../helpers/clientName';

interface ReceiptPanelProps {
  sale: Transaction;
  subject: PickupEntry;
  shopName?: string;
}

/** The completed sale with its printable receipt. */
export function ReceiptPanel({ sale, subject, shopName }: ReceiptPanelProps) {
  const { subtotalCents, creditsCents } = receiptFigures(sale);
  return (
    <section className="receipt-panel" aria-labelledby="receipt-panel-title">
      <header className="receipt-panel__header">
        <CircleCheck size={26} aria-hidden="true" />
        <div>
          <p className="panel__eyebrow">PAYMENT COMPLETE</p>
          <h2 id="receipt-panel-title">Checkout complete for {subject.pet.name}</h2>
          <p>
            {clientFullName(subject.client)} · {formatShortDateTime(sale.completedAt ?? sale.createdAt)}
          </p>
        </div>
        <button type="button" className="button" onClick={() => window.print()}>
          <Printer size={14} aria-hidden="true" /> Print receipt
        </button>
      </header>
      <article className="receipt" aria-label="Completed receipt">
        <header className="receipt__header">
          <Receipt size={20} aria-hidden="true" />
          <div>
            <strong>{shopName || 'Tolvane'}</strong>
            <span>Receipt {receiptNumber(sale)}</span>
          </div>
          <strong className="receipt__amount">{formatCents(sale.totalCents)}</strong>
        </header>
        <ul className="receipt__lines">
          {receiptLines(sale).map((item) => (
            <li key={item.id} className={`receipt__line${item.totalCents < 0 ? ' receipt__line--credit' : ''}`}>
              <span>
                <b>{item.description}</b>
                {item.quantity > 1 && (
                  <small>
                    {' '}
                    {item.quantity} × {formatCents(item.unitPriceCents)}
                  </small>
                )}
              </span>
              <span>{formatCents(item.totalCents)}</span>
            </li>
          ))}
        </ul>
        <dl className="receipt__totals">
          <div>
            <dt>Subtotal</dt>
            <dd>{formatCents(subtotalCents)}</dd>
          </div>
          {creditsCents > 0 && (
            <div>
              <dt>Discounts / credits</dt>
              <dd>−{formatCents(creditsCents)}</dd>
            </div>
          )}
          <div>
            <dt>Tax</dt>
            <dd>{formatCents(sale.taxCents)}</dd>
          </div>
          <div>
            <dt>Tip</dt>
            <dd>{formatCents(sale.tipCents)}</dd>
          </div>
          <div className="receipt__grand-total">
            <dt>Total</dt>
            <dd>{formatCents(sale.totalCents)}</dd>
          </div>
        </dl>
        <footer className="receipt__footer">
          <span>Paid by</span>
          {sale.payments.map((payment) => (
            <p key={payment.id}>
              <b>{titleCaseCode(payment.method)}</b> {formatCents(payment.amountCents)}
              {payment.reference && <small> {payment.reference}</small>}
            </p>
          ))}
        </footer>
      </article>
    </section>
  );
}
