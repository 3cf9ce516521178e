import type { LucideIcon } from 'lucide-react';

interface SettingsCardHeadingProps {
  icon: LucideIcon;
  title: string;
  description?: string;
  headingId?: string;
}

/** The icon, title and line at the top of a settings card. */
export function SettingsCardHeading({ icon: Icon, title, description, headingId }: SettingsCardHeadingProps) {
  return (
    <header className="settings-card__heading">
      <span className="settings-card__icon" aria-hidden="true">
        <Icon size={19} />
      </span>
      <div>
        <h2 id={headingId} tabIndex={headingId === undefined ? undefined : -1}>
          {title}
        </h2>
        {description !== undefined && <p className="settings-hint">{description}</p>}
      </div>
    </header>
  );
}
