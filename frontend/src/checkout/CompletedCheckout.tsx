import { Receipt } from 'lucide-react';
import type { Transaction } from '../repository/records';
import { floorGroomers, type ShopFloor } from '../visits/useShopFloor';
import type { PickupEntry } from './pickupQueue';
import { ReceiptPanel } from './ReceiptPanel';
import { RebookingPanel } from './rebooking/RebookingPanel';

interface CompletedCheckoutProps {
  sale: Transaction;
  subject: PickupEntry;
  floor: ShopFloor;
  onCheckoutAnother: () => void;
}

/** After payment: the receipt, booking the next visit, and the way back to the queue. */
export function CompletedCheckout({ sale, subject, floor, onCheckoutAnother }: CompletedCheckoutProps) {
  return (
    <div className="checkout-complete-page" data-record-id={subject.appointment.id}>
      <ReceiptPanel sale={sale} subject={subject} shopName={floor.settings.shopName} />
      <RebookingPanel sourceAppointmentId={subject.appointment.id} groomers={floorGroomers(floor)} />
      <button type="button" className="button checkout-another" onClick={onCheckoutAnother}>
        <Receipt size={14} aria-hidden="true" /> Checkout another pet
      </button>
    </div>
  );
}
