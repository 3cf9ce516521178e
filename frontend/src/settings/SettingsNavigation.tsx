import { ChevronRight } from 'lucide-react';
import { settingsSections, type SettingsPanelId, type SettingsSectionId } from './settingsSections';

interface SettingsNavigationProps {
  current: SettingsPanelId;
  onChoose: (section: SettingsSectionId) => void;
}

export function SettingsNavigation({ current, onChoose }: SettingsNavigationProps) {
  return (
    <nav className="settings-nav" aria-label="Settings sections">
      <ul>
        {settingsSections.map(({ id, label, icon: Icon }) => (
          <li key={id}>
            <button
              type="button"
              className={id === current ? 'settings-nav__item active' : 'settings-nav__item'}
              aria-current={id === current ? 'page' : undefined}
              onClick={() => onChoose(id)}
            >
              <Icon size={17} aria-hidden="true" />
              <span>{label}</span>
              <ChevronRight className="settings-nav__chevron" size={14} aria-hidden="true" />
            </button>
          </li>
        ))}
      </ul>
    </nav>
  );
}
