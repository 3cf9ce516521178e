import type { TolvaneRepository } from '../repository/RepositoryClient';
import { announceStaffAccessChange } from '../shell/staffSession';
import { BackupManager } from './backups/BackupManager';
import { AdvancedSection } from './AdvancedSection';
import { AppearanceSection } from './AppearanceSection';
import { DataSection } from './DataSection';
import { ImportsSection } from './ImportsSection';
import { MessagesSection } from './MessagesSection';
import { PricingSection } from './PricingSection';
import { ScheduleSection } from './ScheduleSection';
import { ServicesSection } from './ServicesSection';
import type { SettingsPanelId } from './settingsSections';
import type { SettingsTarget } from './settingsTargets';
import { ShopSection } from './ShopSection';
import { ShortcutsPanel } from './ShortcutsPanel';
import { StaffSection } from './StaffSection';
import type { SettingsPageControls } from './useSettingsPage';
import { SentenceError } from '../helpers/failureSentence';

interface SettingsSectionContentProps {
  panel: SettingsPanelId;
  page: SettingsPageControls;
  repository?: TolvaneRepository | undefined;
  onNavigate: (target: SettingsTarget) => void;
}

export function SettingsSectionContent({ panel, page, repository, onNavigate }: SettingsSectionContentProps) {
  switch (panel) {
    case 'shop':
      return <ShopSection page={page} />;
    case 'schedule':
      return <ScheduleSection page={page} />;
    case 'staff':
      return <StaffSection page={page} onNavigate={onNavigate} />;
    case 'services':
      return <ServicesSection onNavigate={onNavigate} />;
    case 'pricing':
      return <PricingSection page={page} repository={repository} />;
    case 'messages':
      return <MessagesSection onNavigate={onNavigate} />;
    case 'backups':
      return (
        <BackupManager
          runtimeAdapter={page.runtimeAdapter}
          runtimeInformation={page.runtimeInformation}
          schedule={page.stored.backupSchedule}
          generations={page.stored.backupRetention}
          preferencesDurable={page.durable}
          onRestoreComplete={announceStaffAccessChange}
          onSavePreferences={async ({ schedule, generations }) => {
            const outcome = await page.save(
              { backupSchedule: schedule, backupRetention: generations },
              'Backup preferences saved.',
            );
            // The page has shown the failure already; the card learns of it too.
            if ('failure' in outcome) throw new SentenceError(outcome.failure);
            return outcome;
          }}
        />
      );
    case 'imports':
      return <ImportsSection onNavigate={onNavigate} />;
    case 'appearance':
      return <AppearanceSection page={page} />;
    case 'data':
      return <DataSection page={page} repository={repository} onNavigate={onNavigate} />;
    case 'advanced':
      return <AdvancedSection page={page} />;
    case 'shortcuts':
      return <ShortcutsPanel />;
  }
}
