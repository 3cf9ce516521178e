import type { LucideIcon } from 'lucide-react';
import { useId, type ReactNode } from 'react';

interface PricingCardProps {
  icon: LucideIcon;
  title: string;
  description: string;
  /** The card's main action, at the right of its heading. */
  action?: ReactNode;
  children: ReactNode;
}

/** A settings card named by its title, with an icon, a line under the title and an optional action. */
export function PricingCard({ icon: Icon, title, description, action, children }: PricingCardProps) {
  const titleId = useId();
  return (
    <section className="settings-card pricing-card" aria-labelledby={titleId}>
      <header className="pricing-card__header">
        <span className="settings-card__icon">
          <Icon size={19} aria-hidden="true" />
        </span>
        <div className="pricing-card__title">
          <h2 id={titleId}>{title}</h2>
          <p>{description}</p>
        </div>
        {action}
      </header>
      {children}
    </section>
  );
}
