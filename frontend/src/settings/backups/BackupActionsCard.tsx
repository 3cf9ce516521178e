import { ArchiveRestore, FolderOpen, LoaderCircle, ShieldCheck } from 'lucide-react';
import { type RefObject, useEffect, useRef } from 'react';
import { focusIsLost } from '../../components/focusAfterAction';
import type { BackupActivity } from '../../runtime/backupRecords';
import type { RuntimeAdapter } from '../../runtime/runtimeAdapter';
import { PermissionReason, usePermissionGate } from '../../shell/permissionGate';
import { SettingsCardHeading } from '../SettingsCardHeading';
import { BackupNotices, type BackupNoticeTexts } from './BackupNotices';
import { BackupProgress } from './BackupProgress';
import type { BackupAction } from './backupAction';

interface BackupActionsCardProps {
  adapter: Pick<RuntimeAdapter, 'environment' | 'label'>;
  running: BackupAction | undefined;
  /** A backup or restore holding the backup lock, started here or anywhere else. */
  activity: BackupActivity;
  /** The backup folder can only be opened once the data paths are known. */
  folderKnown: boolean;
  notices: BackupNoticeTexts;
  onCreate: () => void;
  onOpenFolder: () => void;
  onChooseArchive: () => void;
  onDismissSuccess: () => void;
  /** Takes the focus back when the restore dialog closes. */
  restoreButtonRef: RefObject<HTMLButtonElement | null>;
}

/** Makes a backup now, opens the backup folder and starts a restore. */
export function BackupActionsCard({
  adapter,
  running,
  activity,
  folderKnown,
  notices,
  onCreate,
  onOpenFolder,
  onChooseArchive,
  onDismissSuccess,
  restoreButtonRef,
}: BackupActionsCardProps) {
  const busy = running !== undefined;
  // The lock refuses a second backup or restore, so neither is offered meanwhile.
  const locked = busy || activity.running;
  // A restore replaces the shop's data; making a backup needs no permission.
  const restoreGate = usePermissionGate('data.manage');
  const creating = running === 'create';
  const progress = useRef<HTMLDivElement>(null);
  const outcome = useRef<HTMLElement>(null);
  const wasCreating = useRef(false);
  // "Create Backup Now" is disabled while its backup runs: the progress takes
  // its focus meanwhile, and the outcome afterwards, so that the key after a
  // backup never starts a second one. A focus the person moved elsewhere stands.
  useEffect(() => {
    if (creating) {
      wasCreating.current = true;
      if (focusIsLost()) progress.current?.focus();
    } else if (wasCreating.current) {
      wasCreating.current = false;
      if (focusIsLost() || document.activeElement === progress.current) outcome.current?.focus();
    }
  }, [creating]);
  return (
    <section className="settings-card backup-hero" aria-labelledby="backup-hero-title">
      <SettingsCardHeading
        icon={ShieldCheck}
        title="Protect today’s shop data"
        description="A complete backup includes the database, settings, photos, and attachments."
        headingId="backup-hero-title"
      />
      {adapter.environment === 'demo' && (
        <div className="settings-demo-banner">
          <strong>{adapter.label}</strong>
          <p>Actions below are safe simulations, not real backups.</p>
        </div>
      )}
      <div className="backup-hero__actions">
        <button type="button" className="button button--primary" onClick={onCreate} disabled={locked}>
          {running === 'create' ? (
            <>
              <LoaderCircle size={16} className="settings-loading__spinner" aria-hidden="true" />
              Creating backup…
            </>
          ) : (
            'Create Backup Now'
          )}
        </button>
        <button type="button" className="button" onClick={onOpenFolder} disabled={busy || !folderKnown}>
          <FolderOpen size={16} aria-hidden="true" />
          Open Backup Folder
        </button>
        <button
          ref={restoreButtonRef}
          type="button"
          className="button button--danger-outline"
          onClick={onChooseArchive}
          disabled={locked || restoreGate.refused}
          aria-describedby={restoreGate.describedBy}
        >
          <ArchiveRestore size={16} aria-hidden="true" />
          Restore Backup
        </button>
      </div>
      <PermissionReason gate={restoreGate} />
      {(activity.running || creating) && (
        <BackupProgress ref={progress} activity={activity.running ? activity : { ...activity, running: true, kind: 'manual' }} />
      )}
      <BackupNotices notices={notices} onDismissSuccess={onDismissSuccess} outcomeRef={outcome} />
    </section>
  );
}
