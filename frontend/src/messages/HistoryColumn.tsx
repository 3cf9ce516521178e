import { CircleAlert, RefreshCw } from 'lucide-react';
import { IconButton } from '../components/IconButton';
import { InlineNotice } from '../components/InlineNotice';
import { formatShortDateTime, titleCaseCode } from '../helpers/dates';
import type { Message } from '../repository/records';
import { messageTypeLabel } from './messageTypeLabels';
import { historyFilters, type useMessageHistory } from './useMessageHistory';

interface HistoryColumnProps {
  history: ReturnType<typeof useMessageHistory>;
  /** The pet of each listed visit, by appointment id, to title a card. */
  petNames: ReadonlyMap<string, string>;
}

/**
 * What the card's time is, by what happened to the text: a queued message's
 * schedule, a draft's recording, the attempt of one that failed or was
 * cancelled, else its sending.
 */
function timeLabel(message: Message): string {
  switch (message.status) {
    case 'queued':
      return 'Scheduled';
    case 'draft':
      return 'Recorded';
    case 'failed':
    case 'cancelled':
      return 'Not sent';
    case 'sent':
      return 'Sent';
  }
}

function HistoryCard({ message, title }: { message: Message; title: string }) {
  const to = message.recipientLabel ? `${message.recipientLabel} · ${message.recipient}` : message.recipient;
  return (
    <li className={`messages-history-card messages-history-card--${message.status}`}>
      <header>
        <span className="messages-history-card__dot" aria-hidden="true" />
        <strong>{title}</strong>
        <span className="messages-history-card__status">{titleCaseCode(message.status)}</span>
      </header>
      <p>{message.body}</p>
      <dl>
        <dt>Type</dt>
        <dd>{messageTypeLabel(message.type)}</dd>
        <dt>To</dt>
        <dd>{to}</dd>
        <dt>{timeLabel(message)}</dt>
        <dd>{formatShortDateTime(message.scheduledAt ?? message.sentAt ?? message.createdAt)}</dd>
      </dl>
      {message.status === 'failed' && message.failureMessage && (
        <p className="messages-history-card__failure" role="note">
          <CircleAlert size={13} aria-hidden="true" /> {message.failureMessage}
        </p>
      )}
    </li>
  );
}

/** Recent messages, newest first, narrowed by status. */
export function HistoryColumn({ history, petNames }: HistoryColumnProps) {
  return (
    <section className="messages-column messages-history" aria-label="Message delivery history">
      <header className="messages-column__header">
        <div>
          <p className="page-eyebrow">DELIVERY HISTORY</p>
          <h2>Recent activity</h2>
        </div>
        <IconButton label="Refresh message history" onClick={history.reload}>
          <RefreshCw size={15} aria-hidden="true" />
        </IconButton>
      </header>
      <div className="messages-toggles messages-toggles--small" role="group" aria-label="Show messages">
        {historyFilters.map((filter) => (
          <button key={filter} type="button" aria-pressed={history.filter === filter} onClick={() => history.setFilter(filter)}>
            {titleCaseCode(filter)}
          </button>
        ))}
      </div>
      {history.loading ? (
        <p className="messages-muted" role="status">
          Loading history…
        </p>
      ) : history.error !== undefined ? (
        <InlineNotice tone="error">{history.error}</InlineNotice>
      ) : history.messages.length === 0 ? (
        <div className="messages-empty">
          <strong>No message activity</strong>
          <span>Texts you send appear here.</span>
        </div>
      ) : (
        <ul className="messages-history__list">
          {history.messages.map((message) => (
            <HistoryCard
              key={message.id}
              message={message}
              title={(message.appointmentId && petNames.get(message.appointmentId)) || messageTypeLabel(message.type)}
            />
          ))}
        </ul>
      )}
    </section>
  );
}
