import { Check } from 'lucide-react';
import type { GroomingRecord } from '../../repository/records';

interface LastGroomCardProps {
  /** Undefined until the answer arrives; null when the pet has no completed groom. */
  record: GroomingRecord | null | undefined;
  useLastGroom: boolean;
  onToggle: () => void;
}

/** The pet's most recent groom, and the toggle that copies its style into the new visit. */
export function LastGroomCard({ record, useLastGroom, onToggle }: LastGroomCardProps) {
  return (
    <section className="last-groom-card" aria-label="Most recent groom">
      <header>
        <h3>Most recent groom</h3>
        {record != null && (
          <button type="button" className="last-groom-card__toggle" aria-pressed={useLastGroom} onClick={onToggle}>
            {useLastGroom && <Check size={14} aria-hidden="true" />}
            Use Last Groom
          </button>
        )}
      </header>
      {record === null && <p>No completed grooming record yet.</p>}
      {record != null && (
        <>
          <p>
            <strong>{record.haircutStyle || 'Established style'}</strong>
            {' · '}
            {record.blade || 'No blade recorded'}
          </p>
          {record.groomingNotes && <p className="last-groom-card__notes">{record.groomingNotes}</p>}
        </>
      )}
    </section>
  );
}
