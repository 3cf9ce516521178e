import { Archive } from 'lucide-react';
import { countText } from '../helpers/countText';
import { localMomentText } from '../importRules/importFormatting';
import type { ImportReport } from './importReport';
import { recordsOfType } from '../importRules/importWords';
import type { LoadedSource } from './useCsvImportWizard';

const shownOutcomes = 100;

const titles: Record<ImportReport['status'], string> = {
  completed: 'Import transaction complete',
  'rolled-back': 'Import transaction rolled back',
  'incomplete-report': 'Import finished with an incomplete provider report',
};

const outcomeWords = { imported: 'Imported', skipped: 'Skipped', failed: 'Failed' } as const;

/** What became of the last report download: where it was saved, or why it was not. */
export interface DownloadNotice {
  tone: 'success' | 'danger';
  text: string;
}

interface ResultsStepProps {
  report: ImportReport;
  source: LoadedSource;
  onDownload: () => void;
  downloadNotice: DownloadNotice | null;
  onImportAnother: () => void;
  onClose?: () => void;
}

export function ResultsStep({ report, source, onDownload, downloadNotice, onImportAnother, onClose }: ResultsStepProps) {
  return (
    <section className="import-results" aria-labelledby="import-results-title">
      <header className={`import-results__hero import-results__hero--${report.status}`}>
        <p className="page-eyebrow">IMPORT REPORT</p>
        <h2 id="import-results-title">{titles[report.status]}</h2>
        <p>
          {report.status === 'completed'
            ? `${recordsOfType(report.entity, report.importedRows)} imported from ${source.name}.`
            : 'Review every row outcome below before retrying or changing business data.'}
        </p>
        {report.status !== 'completed' && report.messages.length > 0 && (
          <p className="import-results__reason" role="alert">
            {report.messages.join(' ')}
          </p>
        )}
      </header>
      <div className="import-result-metrics">
        {(
          [
            ['Source rows', report.sourceRowCount],
            ['Imported', report.importedRows],
            ['Skipped', report.skippedRows],
            ['Failed', report.failedRows],
          ] as const
        ).map(([label, value]) => (
          <div key={label} className="import-result-metric">
            <span>{label}</span>
            <strong>{countText(value)}</strong>
          </div>
        ))}
      </div>
      {report.backup && (
        <div className="result-backup">
          <Archive size={20} aria-hidden="true" />
          <div>
            <p className="page-eyebrow">PRE-IMPORT BACKUP</p>
            <strong>{report.backup.archiveName}</strong>
            <span>
              Created {localMomentText(report.backup.createdAt)} · Backup ID {report.backup.backupId}
            </span>
          </div>
        </div>
      )}
      <section className="row-outcome-section" aria-labelledby="import-outcomes-title">
        <p className="page-eyebrow">NO SILENT DISCARD</p>
        <h3 id="import-outcomes-title">Every source row has an outcome</h3>
        <p>{countText(report.rowOutcomes.length)} accounted for</p>
        <div className="import-table-scroll" tabIndex={0} role="group" aria-label="Source row import outcomes">
          <table className="row-outcome-table">
            <caption className="sr-only">Source row import outcomes</caption>
            <thead>
              <tr>
                <th scope="col">CSV row</th>
                <th scope="col">Outcome</th>
                <th scope="col">Details</th>
                <th scope="col">Tolvane ID</th>
              </tr>
            </thead>
            <tbody>
              {report.rowOutcomes.slice(0, shownOutcomes).map((outcome) => (
                <tr key={outcome.sourceRow}>
                  <th scope="row">{outcome.sourceRow}</th>
                  <td>
                    <span className={`outcome-pill outcome-pill--${outcome.status}`}>{outcomeWords[outcome.status]}</span>
                  </td>
                  <td>{outcome.message}</td>
                  <td>{outcome.entityId ?? '—'}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </section>
      {report.unmappedColumns.length > 0 && (
        <p className="result-unmapped-note">
          Unmapped source columns retained in report: {report.unmappedColumns.join(', ')}
        </p>
      )}
      {downloadNotice && (
        <div
          className={`import-notice import-notice--${downloadNotice.tone}`}
          role={downloadNotice.tone === 'danger' ? 'alert' : 'status'}
        >
          <span>{downloadNotice.text}</span>
        </div>
      )}
      <footer className="import-step__footer">
        <button type="button" className="button" onClick={onDownload}>
          Download import report (.json)
        </button>
        <button type="button" className="button button--quiet" onClick={onImportAnother}>
          Import another file
        </button>
        {onClose && (
          <button type="button" className="button button--primary" onClick={onClose}>
            Done
          </button>
        )}
      </footer>
    </section>
  );
}
