import { CircleAlert, CircleCheck } from 'lucide-react';
import type { RecipientResult } from './MessagingService';
import './messaging.css';

/** One row per number of the last send: sent or failed, and the reason of a failure. */
export function DeliveryResults({ results }: { results: readonly RecipientResult[] }) {
  if (results.length === 0) return null;
  return (
    <ul className="delivery-results" aria-label="Delivery results">
      {results.map(({ recipient, status, failureReason }) => (
        <li key={recipient.id ?? recipient.number} className={`delivery-result sms-result--${status}`}>
          {status === 'sent' ? <CircleCheck size={15} aria-hidden="true" /> : <CircleAlert size={15} aria-hidden="true" />}
          <span className="delivery-result__who">
            <strong>{recipient.label || recipient.number}</strong>
            <span>{recipient.number}</span>
          </span>
          <span className="delivery-result__status">{status === 'sent' ? 'Sent' : 'Failed'}</span>
          {failureReason && <span className="delivery-result__reason">{failureReason}</span>}
        </li>
      ))}
    </ul>
  );
}
