import { ChevronRight, type LucideIcon } from 'lucide-react';
import { PermissionReason, usePermissionGate, type GatedPermission } from '../shell/permissionGate';

interface SettingsActionCardProps {
  icon: LucideIcon;
  title: string;
  description: string;
  actionLabel: string;
  onAction: () => void;
  /** What the screen it leads to needs, when it needs anything. */
  permission?: GatedPermission | undefined;
}

/** A card that leads to the screen where something is managed. */
export function SettingsActionCard({ icon: Icon, title, description, actionLabel, onAction, permission }: SettingsActionCardProps) {
  const gate = usePermissionGate(permission);
  return (
    <section className="settings-card settings-action-card">
      <span className="settings-card__icon" aria-hidden="true">
        <Icon size={19} />
      </span>
      <div className="settings-action-card__text">
        <h2>{title}</h2>
        <p>{description}</p>
        <PermissionReason gate={gate} />
      </div>
      <button
        type="button"
        className="button settings-action-card__button"
        onClick={onAction}
        disabled={gate.refused}
        aria-describedby={gate.describedBy}
      >
        {actionLabel}
        <ChevronRight size={15} aria-hidden="true" />
      </button>
    </section>
  );
}
