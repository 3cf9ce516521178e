import { HardDrive } from 'lucide-react';
import { TruncatedText } from '../components/TruncatedText';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { DemoDataCard } from './DemoDataCard';
import { ExportRecordsCard } from './ExportRecordsCard';
import { SettingsCardHeading } from './SettingsCardHeading';
import type { SettingsTarget } from './settingsTargets';
import type { SettingsPageControls } from './useSettingsPage';

interface DataSectionProps {
  page: SettingsPageControls;
  repository?: TolvaneRepository | undefined;
  onNavigate: (target: SettingsTarget) => void;
}

export function DataSection({ page, repository, onNavigate }: DataSectionProps) {
  const information = page.runtimeInformation;
  const paths = [
    { label: 'Business data', path: information.dataDirectory, folder: information.dataDirectory },
    { label: 'Database', path: information.databasePath, folder: information.dataDirectory },
    { label: 'Attachments and photos', path: information.attachmentsDirectory, folder: information.attachmentsDirectory },
    { label: 'Exports', path: information.exportDirectory, folder: information.exportDirectory },
  ];

  return (
    <>
      {repository !== undefined && (
        <>
          <DemoDataCard demoMode={page.stored.demoMode} />
          <ExportRecordsCard exportDirectory={information.exportDirectory} onOpenFolder={page.openFolder} />
        </>
      )}
      <section className="settings-card">
        <SettingsCardHeading
          icon={HardDrive}
          title="Business data"
          description="Tolvane keeps installed data in the operating system’s application-data location."
        />
        <ul className="path-list">
          {paths.map(({ label, path, folder }) => (
            <li key={label} className="path-row" role="group" aria-label={label}>
              <span className="path-row__label">{label}</span>
              <TruncatedText as="code" className="path-row__path" text={path} />
              <button type="button" className="button button--quiet" onClick={() => page.openFolder(folder)}>
                Open
              </button>
            </li>
          ))}
        </ul>
        <div className="settings-card__actions settings-card__actions--start">
          <button type="button" className="button" onClick={() => onNavigate('exports')}>
            Export business data
          </button>
        </div>
      </section>
    </>
  );
}
