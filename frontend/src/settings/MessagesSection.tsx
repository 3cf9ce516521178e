import { MessageSquareText, Send } from 'lucide-react';
import { SettingsActionCard } from './SettingsActionCard';
import { SettingsCardHeading } from './SettingsCardHeading';
import type { SettingsTarget } from './settingsTargets';

export function MessagesSection({ onNavigate }: { onNavigate: (target: SettingsTarget) => void }) {
  return (
    <>
      <section className="settings-card">
        <SettingsCardHeading
          icon={MessageSquareText}
          title="Text messaging"
          description="Tolvane support sets this up for you — there is nothing to configure here."
        />
        <dl className="settings-definition-list">
          <div>
            <dt>Service</dt>
            <dd>
              <span className="settings-badge settings-badge--live">Tolvane messaging</span>
            </dd>
          </div>
          <div>
            <dt>Need a change?</dt>
            <dd>Open Help to contact Tolvane support.</dd>
          </div>
        </dl>
      </section>
      <SettingsActionCard
        icon={Send}
        title="Templates and delivery history"
        description="Edit confirmation, reminder, pickup, cancellation, and custom message templates."
        actionLabel="Open messages"
        onAction={() => onNavigate('messages')}
      />
    </>
  );
}
