import { History, RefreshCw } from 'lucide-react';
import type { BackupHistoryEntry } from '../../runtime/backupRecords';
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
      <div className="backup-card__heading">
        <span className="settings-card__icon">
          <History size={20} aria-hidden="true" />
        </span>
        <div>
          <h2 id="backup-history-title">Backup history</h2>
          <p className="backup-manager__lead">Newest backups and safety copies appear first.</p>
        </div>
        <button type="button" className="text-button" onClick={onRefresh} disabled={loading}>
          <RefreshCw size={15} aria-hidden="true" />
          Refresh
        </button>
      </div>
      <HistoryBody entries={entries} loading={loading} error={error} />
    </section>
  );
}

function HistoryBody({ entries, loading, error }: Omit<BackupHistoryCardProps, 'onRefresh'>) {
  if (loading) {
    return (
      <p className="settings-loading" role="status">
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
      <div className="settings-empty">
        <strong>No backup history yet</strong>
        <span>Create a backup now to establish the first generation.</span>
      </div>
    );
  }
  return <BackupHistoryTable entries={entries} />;
}
