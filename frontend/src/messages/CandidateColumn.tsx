import { ChevronRight } from 'lucide-react';
import { Link } from 'react-router-dom';
import { StatusPill } from '../components/StatusPill';
import { formatShortDateTime } from '../helpers/dates';
import type { MessageCandidate } from '../messaging/messageFieldValues';
import type { Id } from '../repository/records';
import { WindowedList } from '../components/WindowedList';
import { SearchBox } from '../components/SearchBox';
import { clientFullName } from '../helpers/clientName';

const rowHeight = 66;
const appointmentIdOf = (candidate: MessageCandidate) => candidate.appointment.id;

interface CandidateColumnProps {
  candidates: readonly MessageCandidate[];
  search: string;
  onSearch: (text: string) => void;
  selectedId: Id | undefined;
  onChoose: (appointmentId: Id) => void;
  confirmationsOnly: boolean;
}

/** The visits to text about, searchable; only the rows in view are drawn. */
export function CandidateColumn({ candidates, search, onSearch, selectedId, onChoose, confirmationsOnly }: CandidateColumnProps) {
  return (
    <section className="messages-column messages-candidates" aria-label="Upcoming appointment recipients">
      <header className="messages-column__header">
        <div>
          <p className="page-eyebrow">APPOINTMENTS</p>
          <h2>Choose a recipient</h2>
        </div>
        <span className="count-badge">{candidates.length}</span>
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
      {candidates.length === 0 ? (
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
                  <strong>{pet.name}</strong>
                  <span>
                    {clientFullName(client)}
                  </span>
                  <span>{formatShortDateTime(appointment.startsAt)}</span>
                </span>
                <StatusPill status={appointment.status} compact />
                <ChevronRight size={15} aria-hidden="true" />
              </button>
            );
          }}
        />
      )}
    </section>
  );
}
