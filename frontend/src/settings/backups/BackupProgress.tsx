import { LoaderCircle } from 'lucide-react';
import { type Ref, useId } from 'react';
import type { BackupActivity } from '../../runtime/backupRecords';
import { backupKindLabels } from './BackupHistoryTable';
import { formatBackupSize } from './backupSize';
import './backupProgress.css';

/** What the running operation is doing, in the words the card shows. */
export function backupStepSentence(activity: BackupActivity): string {
  switch (activity.stage) {
    case 'copying_database':
      return 'Copying the shop database…';
    case 'packing': {
      if (activity.bytesTotal === 0) return 'Packing the database and files…';
      const percent = Math.min(100, Math.floor((activity.bytesDone / activity.bytesTotal) * 100));
      return `Packing the database and files: ${percent}% (${formatBackupSize(activity.bytesDone)} of ${formatBackupSize(activity.bytesTotal)})`;
    }
    case 'checking_copy':
      return 'Checking the copy of the shop database…';
    case 'checking':
      return 'Checking the finished archive…';
    default:
      return 'The history below updates when it finishes.';
  }
}

/**
 * The step's sentence over a bar of how far it is: the share packed while the
 * archive is packed, moving without a value otherwise, so it never stands full
 * while a check still runs.
 */
function BackupStepLine({ activity }: { activity: BackupActivity }) {
  const packing = activity.stage === 'packing' && activity.bytesTotal > 0;
  const value = packing ? activity.bytesDone / activity.bytesTotal : undefined;
  return (
    <>
      <span>{backupStepSentence(activity)}</span>
      <progress aria-label="Backup progress" max={1} value={value} />
    </>
  );
}

/**
 * A running backup or restore, and how far it is, while one holds the backup
 * lock. Named by its title, it can hold the focus of the control that started
 * it, which stays disabled meanwhile.
 */
export function BackupProgress({ activity, ref }: { activity: BackupActivity; ref?: Ref<HTMLDivElement> }) {
  const titleId = useId();
  const title = activity.kind === undefined ? 'A backup or restore is running' : `Backup running · ${backupKindLabels[activity.kind]}`;
  return (
    <div ref={ref} className="backup-progress" role="status" tabIndex={-1} aria-labelledby={titleId}>
      <LoaderCircle size={17} className="settings-loading__spinner" aria-hidden="true" />
      <div className="backup-progress__text">
        <strong id={titleId}>{title}</strong>
        <BackupStepLine activity={activity} />
      </div>
    </div>
  );
}

/**
 * How far the backup written on the way to something else is (the import's
 * safety backup, a restore's): nothing until the writer reports its first step.
 */
export function SafetyBackupStep({ activity }: { activity: BackupActivity }) {
  if (!activity.running || activity.kind === undefined) return null;
  return (
    <span className="safety-backup-step">
      <BackupStepLine activity={activity} />
    </span>
  );
}
