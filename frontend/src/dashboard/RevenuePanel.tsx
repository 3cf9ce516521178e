import { CircleCheck, Receipt } from 'lucide-react';
import { formatCents } from '../helpers/money';
import type { DashboardSummary } from './dashboardSummary';
import { revenueShare } from './dayTotals';

type RevenuePanelProps = Pick<
  DashboardSummary,
  'completedRevenueCents' | 'estimatedRevenueCents' | 'completed' | 'cancelled' | 'noShows'
> & { onNavigate: (path: string) => void };

/** Today's takings against the booked value, and the visits that will not pay. */
export function RevenuePanel(props: RevenuePanelProps) {
  const { completedRevenueCents, estimatedRevenueCents, completed, cancelled, noShows, onNavigate } = props;
  const share = revenueShare(completedRevenueCents, estimatedRevenueCents);
  return (
    <section className="panel revenue-panel" aria-labelledby="revenue-title">
      <p className="panel__eyebrow">TODAY’S REVENUE</p>
      <div className="revenue-panel__figures">
        <h2 id="revenue-title">{formatCents(completedRevenueCents)}</h2>
        <span>of {formatCents(estimatedRevenueCents)}</span>
      </div>
      <div
        className="revenue-progress"
        role="progressbar"
        aria-label="Completed revenue"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={share}
      >
        <span className="revenue-progress__fill" style={{ width: `${share}%` }} />
      </div>
      <p className="revenue-panel__paid">
        <CircleCheck size={14} aria-hidden="true" />
        <span>{completed} paid visits</span>
        <span>{share}%</span>
      </p>
      <dl className="exception-counts">
        <div>
          <dt>Cancelled</dt>
          <dd>{cancelled}</dd>
        </div>
        <div>
          <dt>No-shows</dt>
          <dd>{noShows}</dd>
        </div>
      </dl>
      <button type="button" className="button" onClick={() => onNavigate('/reports')}>
        <Receipt size={15} aria-hidden="true" /> View today’s report
      </button>
    </section>
  );
}
