import type { Id, WaitlistEntry } from '../../repository/records';
import type { WaitlistNames } from './useWaitlist';
import { WaitlistEntryRow } from './WaitlistEntryRow';

export interface WaitlistListProps {
  entries: readonly WaitlistEntry[];
  names: WaitlistNames;
  busyEntryId: Id | undefined;
  onBook: (entry: WaitlistEntry) => void;
  onMarkContacted: (entry: WaitlistEntry) => void;
  onRemove: (entry: WaitlistEntry) => void;
}

/** The open entries in the order the desk should call them. */
export function WaitlistList({ entries, names, busyEntryId, onBook, onMarkContacted, onRemove }: WaitlistListProps) {
  return (
    <ul className="waitlist-list" aria-label="Waiting pets">
      {entries.map((entry) => (
        <WaitlistEntryRow
          key={entry.id}
          entry={entry}
          petName={names.pets.get(entry.petId)}
          ownerName={names.owners.get(entry.clientId)}
          busy={busyEntryId === entry.id}
          onBook={() => onBook(entry)}
          onMarkContacted={() => onMarkContacted(entry)}
          onRemove={() => onRemove(entry)}
        />
      ))}
    </ul>
  );
}
