import { Bell, FlaskConical, Send } from 'lucide-react';
import { DrawerPanel } from '../components/DrawerPanel';
import { InlineNotice } from '../components/InlineNotice';
import { DeliveryResults } from '../messaging/DeliveryResults';
import type { MessagingService } from '../messaging/MessagingService';
import { TextRecipientList } from '../messaging/TextRecipientList';
import type { ShopFloor } from '../visits/useShopFloor';
import { petInitial } from '../visits/visitFacts';
import type { GroomingItem } from './groomingQueue';
import { usePickupText } from './usePickupText';
import { clientFullName } from '../helpers/clientName';

interface PickupDialogProps {
  item: GroomingItem;
  floor: ShopFloor;
  messaging: MessagingService;
  onClose: () => void;
  onDone: (success: string) => void;
}

/** Marks the pet ready for pickup and texts the owner, or marks it ready without a text. */
export function PickupDialog({ item, floor, messaging, onClose, onDone }: PickupDialogProps) {
  const { appointment, client, pet } = item;
  const pickup = usePickupText(item, floor, messaging, onDone);
  const busy = pickup.running !== undefined;
  const count = pickup.selectedIds.size;
  const trimmed = pickup.message.trim();
  return (
    <DrawerPanel title="Ready for pickup" eyebrow="TEXT THE OWNER" description={clientFullName(client)} wide onClose={onClose} closable={!busy}>
      <div className="pickup-dialog" data-record-id={appointment.id}>
        {pickup.testMode && (
          <span className="pickup-dialog__provider pickup-dialog__provider--test">
            <FlaskConical size={13} aria-hidden="true" /> Setup mode
          </span>
        )}
        <div className="pickup-dialog__hero">
          <span className="pet-avatar pet-avatar--large" aria-hidden="true">
            {petInitial(pet)}
          </span>
          <div>
            <strong>{pickup.petNames.length > 0 ? pickup.petNames.join(' · ') : pet.name}</strong>
            <span>
              {pet.breed} · {clientFullName(client)}
            </span>
          </div>
        </div>
        <section className="pickup-dialog__part" aria-label="Send to">
          <h3>Send to</h3>
          <TextRecipientList phones={pickup.phones} selectedIds={pickup.selectedIds} onToggle={pickup.toggle} label="Pickup text recipients" />
        </section>
        <section className="pickup-dialog__part">
          <h3 id="pickup-message-title">Message</h3>
          <label htmlFor="pickup-message" className="sr-only">
            Pickup message
          </label>
          <textarea id="pickup-message" rows={4} value={pickup.message} onChange={(event) => pickup.setMessage(event.target.value)} />
          <small className="pickup-dialog__count">{trimmed.length} characters</small>
        </section>
        <DeliveryResults results={pickup.results} />
        {pickup.error !== undefined && <InlineNotice tone="error">{pickup.error}</InlineNotice>}
        <footer className="pickup-dialog__footer">
          {appointment.status !== 'ready_for_pickup' && (
            <button type="button" className="button" disabled={busy} onClick={() => void pickup.markReady()}>
              <Bell size={14} aria-hidden="true" /> {pickup.running === 'mark' ? 'Updating…' : 'Mark ready without text'}
            </button>
          )}
          <button
            type="button"
            className="button button--primary"
            disabled={busy || trimmed === '' || count === 0}
            onClick={() => void pickup.send()}
          >
            <Send size={14} aria-hidden="true" /> {pickup.running === 'send' ? 'Sending…' : count > 1 ? `Send text to ${count}` : 'Send text'}
          </button>
        </footer>
      </div>
    </DrawerPanel>
  );
}
