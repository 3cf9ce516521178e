import { LoaderCircle } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { ShopSettings } from '../repository/records';
import { createRuntimeAdapter } from '../runtime/createRuntimeAdapter';
import type { RuntimeAdapter } from '../runtime/runtimeAdapter';
import { DemoSettingsAdapter } from './DemoSettingsAdapter';
import type { SettingsAdapter } from './settingsAdapter';
import { SettingsNavigation } from './SettingsNavigation';
import { SettingsNotices } from './SettingsNotices';
import { SettingsSectionContent } from './SettingsSectionContent';
import type { SettingsPanelId, SettingsSectionId } from './settingsSections';
import type { SettingsTarget } from './settingsTargets';
import { useSettingsPage } from './useSettingsPage';
import './settings.css';

export interface SettingsPageProps {
  settingsAdapter?: SettingsAdapter;
  runtimeAdapter?: RuntimeAdapter;
  /** The panel shown first; a later change shows that panel. */
  initialSection?: SettingsPanelId;
  onNavigate?: (target: SettingsTarget) => void;
  /** Told when the user chooses a section, so an address can follow. */
  onSectionChange?: (section: SettingsSectionId) => void;
  /**
   * The repository of the context the page is rendered in, which the pricing
   * cards and the demo and export cards use; without it they are not shown.
   */
  repository?: TolvaneRepository;
  /** The shell's copy of the settings: a change made elsewhere shows here too. */
  shopSettings?: ShopSettings;
}

const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

/** The shop's own configuration, backups, exports, demo data and where its data lives. */
export function SettingsPage({
  settingsAdapter: givenSettingsAdapter,
  runtimeAdapter: givenRuntimeAdapter,
  initialSection = 'shop',
  onNavigate,
  onSectionChange,
  repository,
  shopSettings,
}: SettingsPageProps) {
  const settingsAdapter = useMemo(() => givenSettingsAdapter ?? new DemoSettingsAdapter(), [givenSettingsAdapter]);
  const runtimeAdapter = useMemo(() => givenRuntimeAdapter ?? createRuntimeAdapter(), [givenRuntimeAdapter]);
  const { loading, controls, notices, clearNotices } = useSettingsPage(settingsAdapter, runtimeAdapter, shopSettings);
  const [panel, setPanel] = useState<SettingsPanelId>(initialSection);

  useEffect(() => setPanel(initialSection), [initialSection]);

  const chooseSection = (section: SettingsSectionId) => {
    setPanel(section);
    clearNotices();
    onSectionChange?.(section);
  };

  const navigate = (target: SettingsTarget) => {
    if (onNavigate !== undefined) onNavigate(target);
    else controls?.showSuccess(`${capitalised(target)} is available from Tolvane’s main navigation.`);
  };

  if (loading) {
    return (
      <div className="settings-page">
        <p className="settings-loading" role="status">
          <LoaderCircle className="settings-loading__spinner" size={18} aria-hidden="true" />
          Loading Tolvane settings…
        </p>
      </div>
    );
  }

  if (controls === undefined) {
    return (
      <div className="settings-page">
        <p className="settings-empty" role="alert">
          {notices.error ?? 'Tolvane settings are unavailable.'}
        </p>
      </div>
    );
  }

  return (
    <div className="settings-page">
      <header className="page-heading settings-heading">
        <div>
          <p className="page-eyebrow">TOLVANE SETUP</p>
          <h1>Settings</h1>
          <p className="page-heading__line">Run the shop your way without editing configuration files.</p>
        </div>
        <span className={`settings-environment settings-environment--${settingsAdapter.environment}`}>
          {settingsAdapter.label}
        </span>
      </header>
      {settingsAdapter.environment === 'demo' && (
        <div className="settings-demo-banner">
          <strong>Demo settings are clearly separated from installed shop data</strong>
          <p>Changes on this screen last for this session and do not configure automatic jobs.</p>
        </div>
      )}
      <SettingsNotices
        success={notices.success}
        error={notices.error}
        onDismissSuccess={notices.dismissSuccess}
        onDismissError={notices.dismissError}
      />
      <div className="settings-layout">
        <SettingsNavigation current={panel} onChoose={chooseSection} />
        <div className="settings-content">
          <SettingsSectionContent panel={panel} page={controls} repository={repository} onNavigate={navigate} />
        </div>
      </div>
    </div>
  );
}
