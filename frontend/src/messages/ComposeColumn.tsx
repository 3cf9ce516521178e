import { Send } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import { StatusPill } from '../components/StatusPill';
import { formatShortDateTime } from '../helpers/dates';
import { DeliveryResults } from '../messaging/DeliveryResults';
import type { MessagingReadiness } from '../repository/records';
import { ComposeRecipients } from './ComposeRecipients';
import { messageTypeChoices } from './messageTypeLabels';
import { TemplateEditor } from './TemplateEditor';
import type { Compose } from './useCompose';
import type { MessageTemplates } from './useMessageTemplates';
import { clientFullName } from '../helpers/clientName';

interface ComposeColumnProps {
  compose: Compose;
  templates: MessageTemplates;
  readiness: MessagingReadiness;
  historyLabel: string;
}

function submitLabel({ sending, channel, phones }: Compose): string {
  if (sending) return 'Sending…';
  if (channel === 'email') return 'Record email preview';
  return phones.selected.length > 1 ? `Send text to ${phones.selected.length}` : 'Send text';
}

/** The chosen visit's message: its kind, who hears it, the template and the text, and the send. */
export function ComposeColumn({ compose, templates, readiness, historyLabel }: ComposeColumnProps) {
  const { candidate } = compose;
  if (candidate === undefined) {
    return (
      <section className="messages-column messages-compose messages-empty">
        <strong>Choose an appointment</strong>
        <span>Select a pet to prepare a confirmation, reminder, pickup notice, cancellation, or custom message.</span>
      </section>
    );
  }
  const { appointment, client, pet, groomer } = candidate;
  const { outcome } = compose;
  return (
    <form
      className="messages-column messages-compose"
      noValidate
      aria-label={`Message for ${pet.name}`}
      data-record-id={appointment.id}
      onSubmit={(event) => {
        event.preventDefault();
        void compose.submit();
      }}
    >
      <header className="messages-hero">
        <span className="pet-avatar pet-avatar--large" aria-hidden="true">
          {pet.name.charAt(0).toUpperCase()}
        </span>
        <div>
          <p className="page-eyebrow">MESSAGE FOR</p>
          <h2>{pet.name}</h2>
          <p>
            {clientFullName(client)} · {pet.breed}
          </p>
        </div>
        <div className="messages-hero__visit">
          <StatusPill status={appointment.status} />
          <span>{formatShortDateTime(appointment.startsAt)}</span>
          <span>{groomer?.displayName ?? 'Unassigned groomer'}</span>
        </div>
      </header>
      {readiness.mode !== 'live' && (
        <p className="messages-setup-banner" role="status">
          <strong>Text messaging is still being set up</strong> {readiness.detail || 'Messages are recorded here but are not delivered yet.'}
        </p>
      )}
      <section className="messages-section" aria-labelledby="messages-type-title">
        <p className="page-eyebrow">MESSAGE TYPE</p>
        <h3 id="messages-type-title">Choose the reason</h3>
        <div className="messages-toggles">
          {messageTypeChoices.map(({ type, label }) => (
            <button key={type} type="button" aria-pressed={compose.type === type} onClick={() => compose.chooseType(type)}>
              {label}
            </button>
          ))}
        </div>
      </section>
      <ComposeRecipients compose={compose} />
      <TemplateEditor
        type={compose.type}
        template={compose.template}
        onEdit={compose.editTemplate}
        load={templates.load}
        previewError={compose.preview.error}
        saveError={templates.saveError}
      />
      <section className="messages-section" aria-labelledby="messages-text-title">
        <header className="messages-section__header">
          <div>
            <p className="page-eyebrow">THE MESSAGE</p>
            <h3 id="messages-text-title">{compose.channel === 'sms' ? 'Text message' : 'Email message'}</h3>
          </div>
          <span className="messages-length">{compose.messageText.trim().length} characters</span>
        </header>
        <textarea
          className="messages-text"
          aria-label="Message text"
          rows={4}
          value={compose.messageText}
          onChange={(event) => compose.typeMessage(event.target.value)}
        />
        <p className="messages-to">
          <strong>To:</strong> {recipientLine(compose)}
        </p>
      </section>
      <DeliveryResults results={outcome.results} />
      {outcome.error !== undefined && <InlineNotice tone="error">{outcome.error}</InlineNotice>}
      {outcome.success !== undefined && <InlineNotice tone="success">{outcome.success}</InlineNotice>}
      <footer className="messages-send-bar">
        <span>{historyLabel}</span>
        {/* Unable to send (its numbers reached and unticked), it keeps the keyboard it had: Enter there sends nothing. */}
        <button
          type="submit"
          className="button button--primary"
          disabled={compose.sending}
          aria-disabled={(compose.blocked && !compose.sending) || undefined}
        >
          <Send size={15} aria-hidden="true" />
          {submitLabel(compose)}
        </button>
      </footer>
    </form>
  );
}

function recipientLine({ channel, phones, emailRecipient }: Compose): string {
  if (channel === 'email') return emailRecipient.trim() || 'Recipient needed';
  if (phones.selected.length === 0) return 'Choose at least one number';
  return phones.selected.map((phone) => `${phone.label} · ${phone.number}`).join('   ');
}
