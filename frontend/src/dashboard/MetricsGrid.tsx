import { CalendarDays, CircleCheck, CircleDollarSign, PawPrint, Scissors, UserCheck, type LucideIcon } from 'lucide-react';
import { formatCents } from '../helpers/money';
import type { DashboardSummary } from './dashboardSummary';
import { completionShare } from './dayTotals';
import { byCount } from './dayVisit';

type MetricTone = 'blue' | 'sage' | 'violet' | 'amber' | 'teal' | 'rose';

interface MetricCardProps {
  label: string;
  value: string | number;
  detail: string;
  icon: LucideIcon;
  tone: MetricTone;
}

function MetricCard({ label, value, detail, icon: Icon, tone }: MetricCardProps) {
  const labelId = `metric-${label.toLowerCase().replaceAll(' ', '-')}`;
  return (
    <div className="metric-card" role="group" aria-labelledby={labelId}>
      <span className={`metric-card__icon metric-card__icon--${tone}`}>
        <Icon size={18} aria-hidden="true" />
      </span>
      <div>
        <div className="metric-card__label" id={labelId}>
          {label}
        </div>
        <div className="metric-card__value">{value}</div>
        <div className="metric-card__caption">{detail}</div>
      </div>
    </div>
  );
}

/** The day's six totals. */
export function MetricsGrid({ summary }: { summary: DashboardSummary }) {
  const upcoming = summary.upcomingArrivals;
  const metrics: MetricCardProps[] = [
    {
      label: 'Appointments',
      value: summary.appointmentsToday,
      detail: `${upcoming} upcoming ${byCount(upcoming, 'arrival', 'arrivals')}`,
      icon: CalendarDays,
      tone: 'blue',
    },
    { label: 'Checked in', value: summary.checkedIn, detail: 'Waiting or settled in', icon: UserCheck, tone: 'sage' },
    { label: 'In grooming', value: summary.inProgress, detail: 'Active grooming visits', icon: Scissors, tone: 'violet' },
    { label: 'Ready for pickup', value: summary.readyForPickup, detail: 'Awaiting collection', icon: PawPrint, tone: 'amber' },
    {
      label: 'Completed',
      value: summary.completed,
      detail: `${completionShare(summary.completed, summary.appointmentsToday)}% of today’s book`,
      icon: CircleCheck,
      tone: 'teal',
    },
    {
      label: 'Estimated revenue',
      value: formatCents(summary.estimatedRevenueCents),
      detail: `${formatCents(summary.completedRevenueCents)} completed`,
      icon: CircleDollarSign,
      tone: 'rose',
    },
  ];
  return (
    <section className="metrics-grid" aria-label="Today’s shop totals">
      {metrics.map((metric) => (
        <MetricCard key={metric.label} {...metric} />
      ))}
    </section>
  );
}
