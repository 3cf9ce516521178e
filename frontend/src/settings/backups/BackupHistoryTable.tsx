import type { BackupHistoryEntry, BackupKind } from '../../runtime/backupRecords';
import { formatBackupSize } from './backupSize';

export const backupKindLabels: Readonly<Record<BackupKind, string>> = {
  manual: 'Manual',
  automatic: 'Automatic',
  pre_import: 'Before import',
  pre_migration: 'Before migration',
  pre_restore: 'Before restore',
};

// The system locale's medium date and short time.
const createdFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' });

function createdText(entry: BackupHistoryEntry): string {
  const instant = entry.completedAtUnixMs ?? entry.startedAtUnixMs;
  return Number.isFinite(instant) ? createdFormat.format(instant) : 'Still running';
}

/**
 * One row per history entry, in the order the adapter answered them (a row
 * stamped later than now, by a clock that ran ahead, comes last and says so).
 */
export function BackupHistoryTable({ entries }: { entries: BackupHistoryEntry[] }) {
  return (
    <div className="settings-table-wrap">
      <table className="settings-table">
        <caption className="sr-only">Tolvane backup history</caption>
        <thead>
          <tr>
            <th scope="col">Created</th>
            <th scope="col">Type</th>
            <th scope="col">Status</th>
            <th scope="col">Size</th>
            <th scope="col">Schema</th>
          </tr>
        </thead>
        <tbody>
          {entries.map((entry) => (
            <tr key={entry.id}>
              <td>
                {createdText(entry)}
                {entry.stampedAhead === true && (
                  <p className="backup-history__note">Later than now: the computer&apos;s clock was ahead when this backup was made.</p>
                )}
              </td>
              <td>{backupKindLabels[entry.kind]}</td>
              <td>
                <span className={`history-status history-status--${entry.status}`}>{entry.status}</span>
                {entry.failureMessage !== undefined && (
                  <p className={entry.status === 'failed' ? 'backup-history__failure' : 'backup-history__note'}>{entry.failureMessage}</p>
                )}
              </td>
              <td>{formatBackupSize(entry.archiveSizeBytes)}</td>
              <td>v{entry.schemaVersion}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
