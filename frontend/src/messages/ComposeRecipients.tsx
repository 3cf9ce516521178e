import { Mail, MessageSquareText } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import { TextRecipientList } from '../messaging/TextRecipientList';
import type { Compose } from './useCompose';

/** The channel, then the client's numbers for a text or the address for an e-mail preview. */
export function ComposeRecipients({ compose }: { compose: Compose }) {
  const { channel, phones, candidate } = compose;
  const count = phones.phones.length;
  const email = candidate?.client.email?.trim();
  return (
    <section className="messages-section" aria-labelledby="messages-recipients-title">
      <p className="page-eyebrow">RECIPIENTS</p>
      <h3 id="messages-recipients-title">Choose who hears from you</h3>
      <div className="messages-channels" role="group" aria-label="Message channel">
        <button type="button" aria-pressed={channel === 'sms'} onClick={() => compose.setChannel('sms')}>
          <MessageSquareText size={16} aria-hidden="true" />
          <span>
            <strong>Text message</strong>
            <span>{count === 1 ? '1 number on file' : `${count} numbers on file`}</span>
          </span>
        </button>
        <button type="button" aria-pressed={channel === 'email'} onClick={() => compose.setChannel('email')}>
          <Mail size={16} aria-hidden="true" />
          <span>
            <strong>Email preview</strong>
            <span>{email || 'No email recorded'}</span>
          </span>
        </button>
      </div>
      {phones.error !== undefined && <InlineNotice tone="error">{phones.error}</InlineNotice>}
      {channel === 'sms' ? (
        <TextRecipientList phones={phones.phones} selectedIds={phones.selectedIds} onToggle={phones.toggle} />
      ) : (
        <label className="messages-field">
          <span>Email recipient</span>
          <input type="email" value={compose.emailRecipient} onChange={(event) => compose.setEmailRecipient(event.target.value)} />
        </label>
      )}
    </section>
  );
}
