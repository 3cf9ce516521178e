import { useCallback, useMemo } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { useRepository } from '../repository/TolvaneProvider';
import { useShopState } from '../shell/ShopState';
import { createRuntimeAdapter } from '../runtime/createRuntimeAdapter';
import { DesktopSettingsAdapter } from './DesktopSettingsAdapter';
import { exportCardHeadingId } from './ExportRecordsCard';
import { SettingsPage } from './SettingsPage';
import { panelFromQuery, type SettingsSectionId } from './settingsSections';
import type { SettingsTarget } from './settingsTargets';

const targetRoutes: Record<Exclude<SettingsTarget, 'exports'>, string> = {
  staff: '/staff',
  services: '/services',
  messages: '/messages',
  imports: '/settings/imports',
};

/**
 * The Settings screen at "/settings": the shop's settings in the page's own
 * repository (in both modes), following the shell's copy when they change
 * elsewhere, a runtime adapter for this visit, and the section named by
 * `?panel=`.
 */
export default function SettingsRoute() {
  const { repository } = useRepository();
  const { settings } = useShopState();
  const navigate = useNavigate();
  const [searchParams, setSearchParams] = useSearchParams();
  const settingsAdapter = useMemo(() => new DesktopSettingsAdapter(repository), [repository]);
  const runtimeAdapter = useMemo(() => createRuntimeAdapter(), []);

  const showSection = useCallback(
    (section: SettingsSectionId) => setSearchParams({ panel: section }, { replace: true }),
    [setSearchParams],
  );

  const goTo = useCallback(
    (target: SettingsTarget) => {
      if (target !== 'exports') return navigate(targetRoutes[target]);
      // The export card lives in the Data section of this screen.
      showSection('data');
      requestAnimationFrame(() => document.getElementById(exportCardHeadingId)?.focus());
    },
    [navigate, showSection],
  );

  return (
    <SettingsPage
      settingsAdapter={settingsAdapter}
      runtimeAdapter={runtimeAdapter}
      repository={repository}
      shopSettings={settings}
      initialSection={panelFromQuery(searchParams.get('panel'))}
      onNavigate={goTo}
      onSectionChange={showSection}
    />
  );
}
