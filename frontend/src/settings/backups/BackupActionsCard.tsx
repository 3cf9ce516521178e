import { ArchiveRestore, FolderOpen, LoaderCircle, ShieldCheck } from 'lucide-react';
import type { RuntimeAdapter } from '../../runtime/runtimeAdapter';
import { BackupNotices, type BackupNoticeTexts } from './BackupNotices';
import type { BackupAction } from './backupAction';

interface BackupActionsCardProps {
  adapter: Pick<RuntimeAdapter, 'environment' | 'label'>;
  running: BackupAction | undefined;
  /** The backup folder can only be opened once the data paths are known. */
  folderKnown: boolean;
  notices: BackupNoticeTexts;
  onCreate: () => void;
  onOpenFolder: () => void;
  onChooseArchive: () => void;
  onDismissSuccess: () => void;
}

/** Makes a backup now, opens the backup folder and starts a restore. */
export function BackupActionsCard({
  adapter,
  running,
  folderKnown,
  notices,
  onCreate,
  onOpenFolder,
  onChooseArchive,
  onDismissSuccess,
}: BackupActionsCardProps) {
  const busy = running !== undefined;
  return (
    <section className="settings-card backup-hero" aria-labelledby="backup-hero-title">
      <div className="backup-hero__heading">
        <span className="settings-card__icon">
          <ShieldCheck size={20} aria-hidden="true" />
        </span>
        <div>
          <h2 id="backup-hero-title">Protect today’s shop data</h2>
          <p className="backup-manager__lead">A complete backup includes the database, settings, photos, and attachments.</p>
        </div>
      </div>
      {adapter.environment === 'demo' && (
        <p className="settings-demo-banner">
          <strong>{adapter.label}</strong>
          <span>Actions below are safe simulations, not real backups.</span>
        </p>
      )}
      <div className="backup-hero__actions">
        <button type="button" className="primary-button" onClick={onCreate} disabled={busy}>
          {running === 'create' ? (
            <>
              <LoaderCircle size={16} className="backup-spinner" aria-hidden="true" />
              Creating backup…
            </>
          ) : (
            'Create Backup Now'
          )}
        </button>
        <button type="button" className="secondary-button" onClick={onOpenFolder} disabled={busy || !folderKnown}>
          <FolderOpen size={16} aria-hidden="true" />
          Open Backup Folder
        </button>
        <button type="button" className="danger-outline-button" onClick={onChooseArchive} disabled={busy}>
          <ArchiveRestore size={16} aria-hidden="true" />
          Restore Backup
        </button>
      </div>
      <BackupNotices notices={notices} onDismissSuccess={onDismissSuccess} />
    </section>
  );
}
