import { FileUp, ShieldCheck } from 'lucide-react';
import { SettingsActionCard } from './SettingsActionCard';
import { SettingsCardHeading } from './SettingsCardHeading';
import type { SettingsTarget } from './settingsTargets';

export function ImportsSection({ onNavigate }: { onNavigate: (target: SettingsTarget) => void }) {
  return (
    <>
      <section className="settings-card">
        <SettingsCardHeading
          icon={ShieldCheck}
          title="Safe data migration"
          description="CSV imports are previewed, mapped, validated, and backed up before one transactional commit."
        />
        <dl className="settings-definition-list">
          <div>
            <dt>Supported records</dt>
            <dd>Clients, pets, services, staff, appointments, and grooming history</dd>
          </div>
          <div>
            <dt>Unknown formats</dt>
            <dd>Flexible column mapping</dd>
          </div>
          <div>
            <dt>Before import</dt>
            <dd>Automatic full backup</dd>
          </div>
        </dl>
      </section>
      <SettingsActionCard
        icon={FileUp}
        title="Import existing business data"
        description="Open the graphical column-mapping wizard for a CSV export."
        actionLabel="Start an import"
        permission="data.manage"
        onAction={() => onNavigate('imports')}
      />
    </>
  );
}
