import { History } from 'lucide-react';
import { formatShortDate } from '../helpers/dates';
import { formatCents, sumCents } from '../helpers/money';
import type { Arrival } from './arrivalQueue';

interface VisitSummaryCardsProps {
  arrival: Arrival;
  onUsePreviousGroom: () => void;
}

/** What is booked today, and how the pet was groomed last time. */
export function VisitSummaryCards({ arrival, onUsePreviousGroom }: VisitSummaryCardsProps) {
  const { services } = arrival.appointment;
  const groom = arrival.previousGroom;
  const lineTotal = (line: (typeof services)[number]) => line.adjustedPriceCents * line.quantity;
  return (
    <div className="workflow-summary">
      <section className="workflow-card" aria-label="Booked services">
        <header className="workflow-card__header">
          <h3>Booked services</h3>
          <strong>{formatCents(sumCents(services.map(lineTotal)))}</strong>
        </header>
        <ul className="workflow-card__lines">
          {services.map((line) => (
            <li key={line.id}>
              <span>
                {line.serviceName}
                <small>
                  {line.durationMinutes} min · Qty {line.quantity}
                </small>
              </span>
              <span>{formatCents(lineTotal(line))}</span>
            </li>
          ))}
        </ul>
      </section>
      <section className="workflow-card" aria-label="Previous groom">
        <header className="workflow-card__header">
          <h3>Previous groom</h3>
          {groom !== undefined && <span>{formatShortDate(groom.performedAt)}</span>}
        </header>
        {groom === undefined ? (
          <p className="workflow-card__empty">No previous grooming record.</p>
        ) : (
          <>
            <dl className="workflow-card__details">
              <dt>Style</dt>
              <dd>{groom.haircutStyle || 'Not recorded'}</dd>
              <dt>Blade / guard</dt>
              <dd>{[groom.blade, groom.guard].filter(Boolean).join(' · ') || 'Not recorded'}</dd>
              <dt>Notes</dt>
              <dd>{groom.groomingNotes || 'No visit notes'}</dd>
            </dl>
            <button type="button" className="button button--quiet" onClick={onUsePreviousGroom}>
              <History size={14} aria-hidden="true" /> Use previous groom
            </button>
          </>
        )}
      </section>
    </div>
  );
}
