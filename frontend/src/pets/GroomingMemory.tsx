import { formatShortDate } from '../helpers/dates';
import { formatCents } from '../helpers/money';
import type { GroomingRecord } from '../repository/records';
import { RecordPanel } from '../clients/browser/RecordScreen';

const joined = (parts: ReadonlyArray<string | null | undefined>) =>
  parts.filter((part): part is string => part != null && part.trim() !== '').join(' · ') || 'Not recorded';

interface GroomingMemoryProps {
  petName: string;
  grooms: readonly GroomingRecord[];
  /** Holds "Use Last Groom" while a write runs. */
  busy: boolean;
  /** Present only when the screen was given a booking to fill. */
  onUseLastGroom?: (() => void) | undefined;
}

/** The most recent groom in full, then every loaded groom in short. */
export function GroomingMemory({ petName, grooms, busy, onUseLastGroom }: GroomingMemoryProps) {
  const last = grooms[0];
  return (
    <>
      <RecordPanel
        eyebrow="GROOMING MEMORY"
        title="Most recent groom"
        aside={
          last !== undefined &&
          onUseLastGroom !== undefined && (
            <button type="button" className="button button--primary" disabled={busy} onClick={onUseLastGroom}>
              Use Last Groom
            </button>
          )
        }
      >
        {last === undefined ? (
          <p className="record-panel__empty">
            No completed groom is available yet. The first visit will become this pet’s grooming memory.
          </p>
        ) : (
          <dl className="groom-grid">
            {(
              [
                ['Date', formatShortDate(last.performedAt)],
                ['Services', last.serviceSummary],
                ['Price', formatCents(last.priceCents)],
                ['Haircut / style', last.haircutStyle || 'Not recorded'],
                ['Blade / guard', joined([last.blade, last.guard])],
                ['Shampoo / products', joined([last.shampoo, last.products])],
                ['Owner request', last.ownerRequest || 'Not recorded'],
                ['Grooming notes', last.groomingNotes || 'No grooming notes'],
              ] as const
            ).map(([name, value]) => (
              <div key={name} className={name === 'Owner request' || name === 'Grooming notes' ? 'groom-grid__wide' : undefined}>
                <dt>{name}</dt>
                <dd>{value}</dd>
              </div>
            ))}
          </dl>
        )}
      </RecordPanel>
      <RecordPanel eyebrow="VISITS" title="Grooming history" aside={<span className="count-badge">{grooms.length}</span>}>
        {grooms.length === 0 ? (
          <p className="record-panel__empty">No grooming history is recorded for {petName}.</p>
        ) : (
          <ul className="record-lines">
            {grooms.map((groom) => (
              <li key={groom.id}>
                <time dateTime={groom.performedAt}>{formatShortDate(groom.performedAt)}</time>
                <strong>{groom.serviceSummary}</strong>
                <span>{groom.haircutStyle || groom.groomingNotes || 'Completed groom'}</span>
                <span>{formatCents(groom.priceCents)}</span>
              </li>
            ))}
          </ul>
        )}
      </RecordPanel>
    </>
  );
}
