import { useId } from 'react';
import type { WaitlistEntry } from '../../repository/records';
import { entryDetails, entryNote } from './waitlistText';

export interface WaitlistEntryRowProps {
  entry: WaitlistEntry;
  petName: string | undefined;
  ownerName: string | undefined;
  /** True while a change of this entry runs. */
  busy: boolean;
  onBook: () => void;
  onMarkContacted: () => void;
  onRemove: () => void;
}

/** One waiting pet: who, how urgent, and what the desk can do with the entry. */
export function WaitlistEntryRow({ entry, petName, ownerName, busy, onBook, onMarkContacted, onRemove }: WaitlistEntryRowProps) {
  const nameId = useId();
  const note = entryNote(entry);
  return (
    <li className="waitlist-list__entry" aria-labelledby={nameId}>
      <div className="waitlist-list__who">
        <p className="waitlist-list__pet">
          <strong id={nameId}>{petName ?? 'Pet'}</strong>
          {entry.status === 'contacted' && <span className="waitlist-list__contacted">Contacted</span>}
        </p>
        <p className="waitlist-list__details">{entryDetails(entry, ownerName)}</p>
        {note !== undefined && <p className="waitlist-list__note">{note}</p>}
        <div className="waitlist-list__follow-up">
          {entry.status === 'waiting' && (
            <button type="button" className="button button--quiet" onClick={onMarkContacted} disabled={busy}>
              Mark contacted
            </button>
          )}
          <button type="button" className="button button--danger-quiet" onClick={onRemove} disabled={busy}>
            Remove from waitlist
          </button>
        </div>
      </div>
      <button type="button" className="button button--primary" onClick={onBook} disabled={busy}>
        Book
      </button>
    </li>
  );
}
