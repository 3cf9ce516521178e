import { Receipt } from 'lucide-react';
import type { DataSnapshot, Transaction } from '../repository/records';
import type { PickupEntry } from './pickupQueue';
import { ReceiptPanel } from './ReceiptPanel';
import { RebookingPanel } from './rebooking/RebookingPanel';

interface CompletedCheckoutProps {
  sale: Transaction;
  subject: PickupEntry;
  snapshot: DataSnapshot;
  onCheckoutAnother: () => void;
}

/** After payment: the receipt, booking the next visit, and the way back to the queue. */
export function CompletedCheckout({ sale, subject, snapshot, onCheckoutAnother }: CompletedCheckoutProps) {
  return (
    <div className="checkout-complete-page">
      <ReceiptPanel sale={sale} subject={subject} shopName={snapshot.settings.shopName} />
      <RebookingPanel sourceAppointmentId={subject.appointment.id} snapshot={snapshot} />
      <button type="button" className="button checkout-another" onClick={onCheckoutAnother}>
        <Receipt size={14} aria-hidden="true" /> Checkout another pet
      </button>
    </div>
  );
}
