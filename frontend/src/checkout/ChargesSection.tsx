import { BadgePercent, Scissors, Trash2 } from 'lucide-react';
import { IconButton } from '../components/IconButton';
import { titleCaseCode } from '../helpers/dates';
import { formatCents } from '../helpers/money';
import type { Appointment } from '../repository/records';
import { AddChargeRow } from './AddChargeRow';
import type { ChargeDraft } from './chargeDraft';
import { chargeIsTaxed, chargeLineCents, type AddedCharge } from './checkoutTotals';

interface ChargesSectionProps {
  appointment: Appointment;
  charges: readonly AddedCharge[];
  onRemove: (index: number) => void;
  draft: ChargeDraft;
  onDraftChange: (draft: ChargeDraft) => void;
  onAdd: (charge: AddedCharge) => void;
  onError: (sentence: string | undefined) => void;
}

/** The booked service lines, the charges the desk added, and the row that adds one. */
export function ChargesSection({ appointment, charges, onRemove, draft, onDraftChange, onAdd, onError }: ChargesSectionProps) {
  return (
    <section className="checkout-section" aria-labelledby="checkout-charges-title">
      <div className="checkout-section__header">
        <div>
          <p className="panel__eyebrow">CHARGES</p>
          <h3 id="checkout-charges-title">Services &amp; adjustments</h3>
        </div>
        <span>{appointment.services.length + charges.length} line items</span>
      </div>
      <ul className="checkout-lines">
        {appointment.services.map((line) => (
          <li key={line.id} className="checkout-line">
            <Scissors size={15} aria-hidden="true" />
            <span className="checkout-line__text">
              <strong>{line.serviceName}</strong>
              <small>
                {line.durationMinutes} min · Qty {line.quantity}
                {line.adjustedPriceCents !== line.originalPriceCents &&
                  ` · Originally ${formatCents(line.originalPriceCents)}`}
                {line.adjustmentReason && ` · ${line.adjustmentReason}`}
              </small>
            </span>
            <span className="checkout-line__amount">{formatCents(line.adjustedPriceCents * line.quantity)}</span>
          </li>
        ))}
        {charges.map((charge, index) => {
          const cents = chargeLineCents(charge);
          return (
            <li key={index} className={`checkout-line${cents < 0 ? ' checkout-line--credit' : ''}`}>
              <BadgePercent size={15} aria-hidden="true" />
              <span className="checkout-line__text">
                <strong>{charge.description}</strong>
                <small>
                  {titleCaseCode(charge.kind)} · {chargeIsTaxed(charge) ? 'Taxable' : 'Non-taxable'}
                </small>
              </span>
              <span className="checkout-line__amount">{formatCents(cents)}</span>
              <IconButton label={`Remove ${charge.description}`} onClick={() => onRemove(index)}>
                <Trash2 size={14} aria-hidden="true" />
              </IconButton>
            </li>
          );
        })}
      </ul>
      <AddChargeRow draft={draft} onDraftChange={onDraftChange} onAdd={onAdd} onError={onError} />
    </section>
  );
}
