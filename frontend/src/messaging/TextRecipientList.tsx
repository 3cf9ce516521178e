import { Check, Star } from 'lucide-react';
import { phoneTextingProblem, type PhoneTextingProblem } from '../helpers/phones';
import type { ClientPhone, Id } from '../repository/records';
import './messaging.css';

interface TextRecipientListProps {
  phones: readonly ClientPhone[];
  selectedIds: ReadonlySet<Id>;
  onToggle: (phoneId: Id) => void;
  emptyText?: string;
  label?: string;
}

const blockedFlags: Record<PhoneTextingProblem, { text: string; modifier: string }> = {
  opted_out: { text: 'Do not text', modifier: 'stop' },
  sms_disabled: { text: 'No texts', modifier: 'off' },
  unusable: { text: 'Unusable number', modifier: 'off' },
};

/** The client's phones as check boxes; numbers that must not be texted are shown but cannot be ticked. */
export function TextRecipientList({
  phones,
  selectedIds,
  onToggle,
  emptyText = 'This client has no textable phone number yet. Add one on their client record.',
  label = 'Text recipients',
}: TextRecipientListProps) {
  if (phones.length === 0) {
    return (
      <p className="text-recipients__empty" role="status">
        {emptyText}
      </p>
    );
  }
  return (
    <fieldset className="text-recipients">
      <legend className="sr-only">{label}</legend>
      {phones.map((phone) => {
        const problem = phoneTextingProblem(phone);
        const flag = problem !== undefined ? blockedFlags[problem] : phone.pickupNotifications ? { text: 'Pickup', modifier: 'pickup' } : undefined;
        const selected = selectedIds.has(phone.id);
        const modifier = problem !== undefined ? ' text-recipient--blocked' : selected ? ' text-recipient--selected' : '';
        return (
          <label key={phone.id} className={`text-recipient${modifier}`}>
            <input type="checkbox" checked={selected} disabled={problem !== undefined} onChange={() => onToggle(phone.id)} />
            <span className="text-recipient__check" aria-hidden="true">
              <Check size={12} />
            </span>
            <span className="text-recipient__text">
              <span className="text-recipient__label">
                {phone.label}
                {phone.isPrimary && <Star size={11} aria-label="Primary number" role="img" />}
              </span>
              <span className="text-recipient__number">{phone.number}</span>
            </span>
            {flag !== undefined && <span className={`client-phone__flag client-phone__flag--${flag.modifier}`}>{flag.text}</span>}
          </label>
        );
      })}
    </fieldset>
  );
}
