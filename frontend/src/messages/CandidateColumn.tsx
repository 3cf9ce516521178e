import { ChevronRight } from 'lucide-react';
import { Link } from 'react-router-dom';
import { StatusPill } from '../components/StatusPill';
import { TruncatedText } from '../components/TruncatedText';
import { formatShortDateTime } from '../helpers/dates';
import type { MessageCandidate } from '../messaging/messageFieldValues';
import type { Id } from '../repository/records';
import { WindowedList } from '../components/WindowedList';
import { SearchBox } from '../components/SearchBox';
import { clientFullName } from '../helpers/clientName';
import { countText } from '../helpers/countText';
import { InlineNotice } from '../components/InlineNotice';

const rowHeight = 66;
const appointmentIdOf = (candidate: MessageCandidate) => candidate.appointment.id;

/** Visits listed but not read yet: `show` reads the next ones. */
interface MoreVisits {
  total: number;
  reading: boolean;
  show: () => void;
}

/** What the column lists: the window's visits, or those a search found. */
export interface CandidateListing {
  candidates: readonly MessageCandidate[];
  /** How many visits the window or the search holds in all; none before a search's first answer. */
  count: number | undefined;
  more: MoreVisits | undefined;
  /** The answer for the words typed is not in yet. */
  searching?: boolean;
  error?: string | undefined;
}

interface CandidateColumnProps extends CandidateListing {
  search: string;
  onSearch: (text: string) => void;
  selectedId: Id | undefined;
  onChoose: (appointmentId: Id) => void;
  confirmationsOnly: boolean;
}

/** The visits to text about, searchable; only the rows in view are drawn. */
export function CandidateColumn({
  candidates,
  count,
  more,
  searching = false,
  error,
  search,
  onSearch,
  selectedId,
  onChoose,
  confirmationsOnly,
}: CandidateColumnProps) {
  return (
    <section className="messages-column messages-candidates" aria-label="Upcoming appointment recipients">
      <header className="messages-column__header">
        <div>
          <p className="page-eyebrow">APPOINTMENTS</p>
          <h2>Choose a recipient</h2>
        </div>
        {count !== undefined && <span className="count-badge">{countText(count)}</span>}
      </header>
      {confirmationsOnly && (
        <p className="messages-candidates__scope">
          Tomorrow’s visits to confirm. <Link to="/messages">Show all appointments</Link>
        </p>
      )}
      <SearchBox
        aria-label="Search clients, pets, and phone numbers"
        placeholder="Pet, client, phone…"
        value={search}
        onChange={(event) => onSearch(event.target.value)}
      />
      {error !== undefined ? (
        <div className="messages-candidates__list">
          <InlineNotice tone="error">{error}</InlineNotice>
        </div>
      ) : candidates.length === 0 && !searching ? (
        <div className="messages-candidates__list">
          <div className="messages-empty">
            <strong>No matching appointments</strong>
            <span>Try a pet, client, or phone number.</span>
          </div>
        </div>
      ) : (
        <WindowedList
          items={candidates}
          itemKey={appointmentIdOf}
          rowHeight={rowHeight}
          className="messages-candidates__list"
          renderItem={({ appointment, client, pet }) => {
            const chosen = appointment.id === selectedId;
            return (
              <button
                type="button"
                className={`messages-candidate${chosen ? ' messages-candidate--selected' : ''}`}
                aria-current={chosen ? 'true' : undefined}
                onClick={() => onChoose(appointment.id)}
              >
                <span className="pet-avatar" aria-hidden="true">
                  {pet.name.charAt(0).toUpperCase()}
                </span>
                <span className="messages-candidate__text">
                  <TruncatedText as="strong" text={pet.name} />
                  <TruncatedText text={clientFullName(client)} />
                  <span className="messages-candidate__time">{formatShortDateTime(appointment.startsAt)}</span>
                  <StatusPill status={appointment.status} compact />
                </span>
                <ChevronRight size={15} aria-hidden="true" />
              </button>
            );
          }}
        />
      )}
      {searching ? (
        <p className="messages-candidates__more" role="status">
          Searching appointments…
        </p>
      ) : (
        more !== undefined && <MoreVisitsLine shown={candidates.length} more={more} />
      )}
    </section>
  );
}

function MoreVisitsLine({ shown, more }: { shown: number; more: MoreVisits }) {
  return (
    <p className="messages-candidates__more">
      <span>
        Showing {countText(shown)} of {countText(more.total)}
      </span>
      <button type="button" className="button button--link" disabled={more.reading} onClick={more.show}>
        Show more appointments
      </button>
    </p>
  );
}
