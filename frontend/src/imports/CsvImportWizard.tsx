import { useMemo, useState } from 'react';
import { savedFileNotice } from '../helpers/savedFileNotice';
import { useRepository } from '../repository/TolvaneProvider';
import { isDesktopShell } from '../runtime/bridge';
import { ImportHeader } from './ImportHeader';
import { ImportProgress } from './ImportProgress';
import {
  demoImportProvider,
  desktopImportProvider,
  type BackupStatus,
  type CheckImport,
  type CreateBackup,
  type ExecuteImport,
} from './importProviders';
import { reportFileName, reportText, type ImportReport } from './importReport';
import type { ImportType } from '../importRules/importTypes';
import { MapStep } from './MapStep';
import { ResultsStep, type DownloadNotice } from './ResultsStep';
import { ReviewStep } from './ReviewStep';
import { SelectStep } from './SelectStep';
import { useCsvImportWizard } from './useCsvImportWizard';
import { ValidateStep } from './ValidateStep';
import './imports.css';
import { failureSentence } from '../helpers/failureSentence';

export interface CsvImportWizardProps {
  initialEntity?: ImportType;
  onCheckImport?: CheckImport;
  onCreateBackup?: CreateBackup;
  onBackupStatus?: BackupStatus;
  onExecuteImport?: ExecuteImport;
  /** Saves the report; answers where it went, or null when the user cancelled. */
  onDownloadReport?: (report: ImportReport) => Promise<string | null>;
  onClose?: () => void;
  className?: string;
}

/** The report as a JSON file: a download in the browser, the save dialog on the desktop. */
async function saveReport(report: ImportReport): Promise<string | null> {
  const { saveTextFile } = await import('../helpers/files');
  return saveTextFile(reportFileName(report), reportText(report), 'json', 'Import report', 'Save the import report');
}

export function CsvImportWizard({
  initialEntity = 'clients',
  onCheckImport,
  onCreateBackup,
  onBackupStatus,
  onExecuteImport,
  onDownloadReport = saveReport,
  onClose,
  className,
}: CsvImportWizardProps) {
  const { repository } = useRepository();
  const { provider, demo } = useMemo(() => {
    const desktop = isDesktopShell();
    const fallback = desktop ? desktopImportProvider(repository) : demoImportProvider(repository);
    return {
      provider: {
        ...fallback,
        checkImport: onCheckImport ?? fallback.checkImport,
        createBackup: onCreateBackup ?? fallback.createBackup,
        backupStatus: onBackupStatus ?? fallback.backupStatus,
        executeImport: onExecuteImport ?? fallback.executeImport,
      },
      // A demo backup or import is in use wherever one was not given.
      demo: !desktop && !(onCreateBackup && onExecuteImport),
    };
  }, [repository, onCheckImport, onCreateBackup, onBackupStatus, onExecuteImport]);
  const wizard = useCsvImportWizard(initialEntity, provider);
  // Kept with the report it is about, so the next import's results never show it.
  const [download, setDownload] = useState<{ report: ImportReport; notice: DownloadNotice } | null>(null);
  const downloadNotice = download !== null && download.report === wizard.report ? download.notice : null;

  const downloadReport = async (report: ImportReport) => {
    setDownload(null);
    try {
      const where = await onDownloadReport(report);
      if (where !== null) setDownload({ report, notice: { tone: 'success', text: savedFileNotice(where) } });
    } catch (failure) {
      const text = failureSentence(failure, 'Tolvane could not save the import report.');
      setDownload({ report, notice: { tone: 'danger', text } });
    }
  };

  return (
    <div className={['csv-import-wizard', 'import-wizard', className].filter(Boolean).join(' ')}>
      <ImportHeader demo={demo} />
      <ImportProgress step={wizard.step} />
      {wizard.step === 'select' && <SelectStep wizard={wizard} />}
      {wizard.step === 'map' && <MapStep wizard={wizard} />}
      {wizard.step === 'validate' && <ValidateStep wizard={wizard} />}
      {wizard.step === 'review' && <ReviewStep wizard={wizard} />}
      {wizard.step === 'complete' && wizard.report && wizard.source && (
        <ResultsStep
          report={wizard.report}
          source={wizard.source}
          onDownload={() => void downloadReport(wizard.report as ImportReport)}
          downloadNotice={downloadNotice}
          onImportAnother={wizard.removeFile}
          {...(onClose ? { onClose } : {})}
        />
      )}
    </div>
  );
}
