import { Sparkles } from 'lucide-react';
import { SettingsActionCard } from './SettingsActionCard';
import type { SettingsTarget } from './settingsTargets';

export function ServicesSection({ onNavigate }: { onNavigate: (target: SettingsTarget) => void }) {
  return (
    <SettingsActionCard
      icon={Sparkles}
      title="Service catalog"
      description="Create arbitrary grooming services and control duration, price, tax, and active status."
      actionLabel="Manage services"
      onAction={() => onNavigate('services')}
    />
  );
}
