import { Archive, Stethoscope } from 'lucide-react';
import { SettingsCardHeading } from './SettingsCardHeading';
import type { SettingsPageControls } from './useSettingsPage';

export function AdvancedSection({ page }: { page: SettingsPageControls }) {
  const information = page.runtimeInformation;
  return (
    <>
      <section className="settings-card">
        <SettingsCardHeading
          icon={Stethoscope}
          title="Diagnostics"
          description="Technical details for troubleshooting without exposing stack traces."
        />
        <dl className="settings-definition-list">
          <div>
            <dt>Tolvane version</dt>
            <dd>{information.version}</dd>
          </div>
          <div>
            <dt>Database schema</dt>
            <dd>Version {information.schemaVersion}</dd>
          </div>
          <div>
            <dt>Mode</dt>
            <dd>{page.stored.demoMode ? 'Demo Mode' : 'Business data'}</dd>
          </div>
        </dl>
        <div className="settings-card__actions settings-card__actions--start">
          <button type="button" className="button" onClick={() => page.openFolder(information.logsDirectory)}>
            Open Logs Folder
          </button>
          <button
            type="button"
            className="button"
            onClick={() => page.openFolder(information.importDirectory)}
          >
            Open Imports Folder
          </button>
        </div>
      </section>
      <section className="settings-card settings-card--quiet">
        <SettingsCardHeading
          icon={Archive}
          title="Storage policy"
          description="Photos and documents live in organized attachment folders; SQLite stores their metadata and protected references."
        />
      </section>
    </>
  );
}
