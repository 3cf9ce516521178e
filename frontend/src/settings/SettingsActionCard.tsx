import { ChevronRight, type LucideIcon } from 'lucide-react';

interface SettingsActionCardProps {
  icon: LucideIcon;
  title: string;
  description: string;
  actionLabel: string;
  onAction: () => void;
}

/** A card that leads to the screen where something is managed. */
export function SettingsActionCard({ icon: Icon, title, description, actionLabel, onAction }: SettingsActionCardProps) {
  return (
    <section className="settings-card settings-action-card">
      <span className="settings-card__icon" aria-hidden="true">
        <Icon size={19} />
      </span>
      <div className="settings-action-card__text">
        <h2>{title}</h2>
        <p>{description}</p>
      </div>
      <button type="button" className="button settings-action-card__button" onClick={onAction}>
        {actionLabel}
        <ChevronRight size={15} aria-hidden="true" />
      </button>
    </section>
  );
}
