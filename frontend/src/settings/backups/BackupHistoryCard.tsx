import { History, LoaderCircle, RefreshCw } from 'lucide-react';
import type { BackupHistoryEntry } from '../../runtime/backupRecords';
import { SettingsCardHeading } from '../SettingsCardHeading';
import { BackupHistoryTable } from './BackupHistoryTable';

interface BackupHistoryCardProps {
  entries: BackupHistoryEntry[];
  loading: boolean;
  error: string | undefined;
  onRefresh: () => void;
}

/** The newest backups and safety copies, with a way to ask again. */
export function BackupHistoryCard({ entries, loading, error, onRefresh }: BackupHistoryCardProps) {
  return (
    <section className="settings-card backup-history" aria-labelledby="backup-history-title">
      <div className="backup-history__top">
        <SettingsCardHeading
          icon={History}
          title="Backup history"
          description="Newest backups and safety copies appear first."
          headingId="backup-history-title"
        />
        <button type="button" className="button button--quiet" onClick={onRefresh} disabled={loading}>
          <RefreshCw size={15} aria-hidden="true" />
          Refresh
        </button>
      </div>
      <HistoryBody entries={entries} loading={loading} error={error} />
    </section>
  );
}

function HistoryBody({ entries, loading, error }: Omit<BackupHistoryCardProps, 'onRefresh'>) {
  // A reload (Refresh, or a backup that ended) keeps the listed entries until the new ones come.
  if (loading && entries.length === 0) {
    return (
      <p className="settings-loading" role="status">
        <LoaderCircle className="settings-loading__spinner" size={18} aria-hidden="true" />
        Loading backup history…
      </p>
    );
  }
  if (error !== undefined) {
    return (
      <p className="settings-notice settings-notice--error" role="alert">
        {error}
      </p>
    );
  }
  if (entries.length === 0) {
    return (
      <div className="backup-history__empty">
        <strong>No backup history yet</strong>
        <span>Create a backup now to establish the first generation.</span>
      </div>
    );
  }
  return <BackupHistoryTable entries={entries} />;
}
