import { InlineNotice } from '../components/InlineNotice';
import { formatCents } from '../helpers/money';
import type { Transaction } from '../repository/records';
import type { ChargeDraft } from './chargeDraft';
import { ChargesSection } from './ChargesSection';
import { CheckoutSummary } from './CheckoutSummary';
import { PaymentSection } from './PaymentSection';
import type { PickupEntry } from './pickupQueue';
import { TipSection } from './TipSection';
import { useCheckoutForm } from './useCheckoutForm';
import { clientFullName } from '../helpers/clientName';

interface CheckoutFormProps {
  entry: PickupEntry;
  taxRateBasisPoints: number;
  chargeDraft: ChargeDraft;
  onChargeDraftChange: (draft: ChargeDraft) => void;
  onCompleted: (sale: Transaction) => void;
}

/** One pet's checkout: charges, tip and payments beside the order total. */
export function CheckoutForm({ entry, taxRateBasisPoints, chargeDraft, onChargeDraftChange, onCompleted }: CheckoutFormProps) {
  const form = useCheckoutForm(entry, taxRateBasisPoints, onCompleted);
  const { appointment, client, pet, groomer } = entry;
  const warnings = pet.warnings.filter((warning) => warning.active);
  return (
    <form
      className="checkout-form"
      noValidate
      aria-label={`Checkout for ${pet.name}`}
      data-record-id={appointment.id}
      onSubmit={(event) => {
        event.preventDefault();
        void form.complete();
      }}
    >
      <header className="checkout-pet-header">
        <span className="pet-avatar pet-avatar--large" aria-hidden="true">
          {pet.name.charAt(0)}
        </span>
        <div className="checkout-pet-header__text">
          <p className="panel__eyebrow">READY FOR PICKUP</p>
          <h2>{pet.name}</h2>
          <p>
            {clientFullName(client)} · {client.primaryPhone}
          </p>
        </div>
        <div className="checkout-pet-header__side">
          <span>{groomer?.displayName ?? 'Unassigned'}</span>
          <strong>{formatCents(form.totals.totalCents)}</strong>
        </div>
      </header>
      {warnings.length > 0 && (
        <div className="checkout-warning-strip">
          <strong>Pet warnings remain active at handoff</strong>
          <ul>
            {warnings.map((warning) => (
              <li key={warning.id} className={`workflow-warning workflow-warning--${warning.severity}`}>
                <b>{warning.label.toUpperCase()}</b> {warning.details && <small>{warning.details}</small>}
              </li>
            ))}
          </ul>
        </div>
      )}
      <div className="checkout-columns">
        <div className="checkout-main">
          <ChargesSection
            appointment={appointment}
            charges={form.charges}
            onRemove={form.removeCharge}
            draft={chargeDraft}
            onDraftChange={onChargeDraftChange}
            onAdd={form.addCharge}
            onError={form.setError}
          />
          <TipSection serviceCents={form.totals.serviceCents} tipText={form.tipText} onTipChange={form.setTipText} />
          <PaymentSection form={form} />
          {form.error !== undefined && <InlineNotice tone="error">{form.error}</InlineNotice>}
        </div>
        <CheckoutSummary petName={pet.name} form={form} taxRateBasisPoints={taxRateBasisPoints} />
      </div>
    </form>
  );
}
