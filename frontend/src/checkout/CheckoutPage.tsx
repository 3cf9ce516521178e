import { Clock } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import type { Transaction } from '../repository/records';
import { FloorPending } from '../visits/WorkflowParts';
import { emptyChargeDraft } from './chargeDraft';
import { CheckoutForm } from './CheckoutForm';
import { CompletedCheckout } from './CompletedCheckout';
import { EmptyWorkspace } from './EmptyWorkspace';
import type { PickupEntry } from './pickupQueue';
import { PickupQueue } from './PickupQueue';
import { useCheckoutFloor } from './useCheckoutFloor';
import '../visits/workflow.css';
import './checkout.css';

interface CompletedSale {
  sale: Transaction;
  subject: PickupEntry;
}

/** The front desk's payment screen: the pickup queue, the chosen pet's checkout, then its receipt and rebooking. */
export function CheckoutPage({ appointmentId }: { appointmentId: string | undefined }) {
  const { floor, error, queue } = useCheckoutFloor();
  const [selectedId, setSelectedId] = useState(appointmentId ?? '');
  const [chargeDraft, setChargeDraft] = useState(emptyChargeDraft);
  const [completed, setCompleted] = useState<CompletedSale>();

  // With nothing chosen the first pet is shown at once, then held chosen so a
  // change in the queue does not swap the pet under the desk's hands.
  const shownId = selectedId === '' ? (queue[0]?.appointment.id ?? '') : selectedId;
  useEffect(() => {
    if (shownId !== selectedId) setSelectedId(shownId);
  }, [shownId, selectedId]);

  const shown = queue.find((entry) => entry.appointment.id === shownId);
  const select = useCallback((id: string) => {
    setCompleted(undefined);
    setSelectedId(id);
  }, []);

  if (floor === undefined) return <FloorPending error={error} loadingText="Loading the pickup queue…" />;

  return (
    <section className="workflow-page" aria-labelledby="checkout-title">
      <header className="page-heading workflow-heading">
        <div>
          <p className="page-eyebrow">FRONT DESK</p>
          <h1 id="checkout-title">Checkout</h1>
          <p className="page-heading__line">
            Review every charge, collect exact payment, and rebook before the client leaves.
          </p>
        </div>
        <span className="workflow-heading__badge">
          <Clock size={14} aria-hidden="true" />
          {queue.length} waiting
        </span>
      </header>
      <div className="workflow-layout workflow-layout--checkout">
        <PickupQueue queue={queue} selectedId={completed ? undefined : shown?.appointment.id} onSelect={select} />
        <div className="checkout-workspace">
          {completed !== undefined ? (
            <CompletedCheckout
              sale={completed.sale}
              subject={completed.subject}
              floor={floor}
              onCheckoutAnother={() => select(queue[0]?.appointment.id ?? '')}
            />
          ) : shown === undefined ? (
            <EmptyWorkspace />
          ) : (
            <CheckoutForm
              key={shown.appointment.id}
              entry={shown}
              taxRateBasisPoints={floor.settings.taxRateBasisPoints ?? 0}
              chargeDraft={chargeDraft}
              onChargeDraftChange={setChargeDraft}
              onCompleted={(sale) => setCompleted({ sale, subject: shown })}
            />
          )}
        </div>
      </div>
    </section>
  );
}
