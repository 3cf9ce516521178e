import { LoaderCircle } from 'lucide-react';
import { type Ref, useId } from 'react';
import { type BackupActivity, restoreSteps } from '../../runtime/backupRecords';
import { backupKindLabels } from './BackupHistoryTable';
import { formatBackupSize } from './backupSize';
import './backupProgress.css';

/** What the running operation is doing, in the words the card shows. */
export function backupStepSentence(activity: BackupActivity): string {
  switch (activity.stage) {
    case 'copying_database':
      return 'Copying the shop database…';
    case 'packing':
      if (activity.bytesTotal === 0) return 'Packing the database and files…';
      return `Packing the database and files: ${shareDone(activity)}`;
    case 'checking_copy':
      return 'Checking the copy of the shop database…';
    case 'checking':
      return 'Checking the finished archive…';
    default:
      return 'The history below updates when it finishes.';
  }
}

/** "42% (4.20 MB of 10.0 MB)": how much of the bytes a step reads it has done. */
function shareDone(activity: BackupActivity): string {
  const percent = Math.min(100, Math.floor((activity.bytesDone / activity.bytesTotal) * 100));
  return `${percent}% (${formatBackupSize(activity.bytesDone)} of ${formatBackupSize(activity.bytesTotal)})`;
}

/** What a running restore is doing, which of its steps that is, and how far it is where that is known. */
export function restoreStepSentence(activity: BackupActivity): string | undefined {
  if (activity.restoreStep === undefined) return undefined;
  const step = `Step ${restoreSteps.indexOf(activity.restoreStep) + 1} of ${restoreSteps.length}`;
  switch (activity.restoreStep) {
    case 'reading_archive':
      return activity.bytesTotal === 0
        ? `${step}: Reading and checking the backup…`
        : `${step}: Reading and checking the backup: ${shareDone(activity)}`;
    case 'checking_restored_copy':
      return `${step}: Checking the restored copy of the shop database…`;
    case 'safety_backup':
      return activity.kind === undefined
        ? `${step}: Making a safety backup of the current data…`
        : `${step}: Safety backup of the current data · ${backupStepSentence(activity)}`;
    case 'swapping':
      return `${step}: Putting the restored data in place…`;
    case 'checking_installed_copy':
      return `${step}: Checking the restored shop database in place…`;
  }
}

/**
 * The step's sentence over a bar of how far it is: the share packed while the
 * archive is packed, or read while a restore reads it, moving without a value
 * otherwise, so it never stands full while a check still runs.
 */
function BackupStepLine({ activity }: { activity: BackupActivity }) {
  const counting =
    activity.bytesTotal > 0 && (activity.stage === 'packing' || activity.restoreStep === 'reading_archive');
  const value = counting ? activity.bytesDone / activity.bytesTotal : undefined;
  return (
    <>
      <span>{restoreStepSentence(activity) ?? backupStepSentence(activity)}</span>
      <progress aria-label="Backup progress" max={1} value={value} />
    </>
  );
}

function progressTitle(activity: BackupActivity): string {
  if (activity.restoreStep !== undefined) return 'Restore running';
  if (activity.kind === undefined) return 'A backup or restore is running';
  return `Backup running · ${backupKindLabels[activity.kind]}`;
}

/**
 * A running backup or restore, and how far it is, while one holds the backup
 * lock. Named by its title, it can hold the focus of the control that started
 * it, which stays disabled meanwhile.
 */
export function BackupProgress({ activity, ref }: { activity: BackupActivity; ref?: Ref<HTMLDivElement> }) {
  const titleId = useId();
  const title = progressTitle(activity);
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
 * How far the work behind a dialog is: a restore's step, or the backup written
 * on the way to something else (the import's safety backup); nothing until
 * either reports.
 */
export function SafetyBackupStep({ activity }: { activity: BackupActivity }) {
  if (!activity.running || (activity.kind === undefined && activity.restoreStep === undefined)) return null;
  return (
    <span className="safety-backup-step">
      <BackupStepLine activity={activity} />
    </span>
  );
}
