import type { DashboardSummary } from './dashboardSummary';

type HeadingProps = Pick<DashboardSummary, 'dayLabel' | 'greeting' | 'greetingName' | 'shopName' | 'shopOpen' | 'businessHoursLabel'>;

/** Today's date, the greeting and whether the shop is open now. */
export function DashboardHeading({ dayLabel, greeting, greetingName, shopName, shopOpen, businessHoursLabel }: HeadingProps) {
  return (
    <section className="page-heading dashboard-heading" aria-labelledby="dashboard-title">
      <div>
        <p className="page-eyebrow">TODAY · {dayLabel}</p>
        <h1 id="dashboard-title">{greeting}, {greetingName}</h1>
        <p className="page-heading__line">Here’s how {shopName} is moving today.</p>
      </div>
      <div className={`shop-open-badge${shopOpen ? '' : ' shop-open-badge--closed'}`}>
        <span className="shop-open-badge__state">Shop is {shopOpen ? 'open' : 'closed'}</span>
        <span className="shop-open-badge__hours">Business hours · {businessHoursLabel}</span>
      </div>
    </section>
  );
}
