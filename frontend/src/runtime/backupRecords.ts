// The page's forms of the backup commands' answers. The native side answers
// in snake_case; every field is checked before a screen sees it, so nothing is
// ever shown half-read.
import {
  type AnswerRecord,
  expectRecord,
  fieldValue,
  readNumber,
  readOptionalNumber,
  readOptionalText,
  readText,
} from './answerFields';
import { SentenceError } from '../helpers/failureSentence';

export const backupKinds = ['manual', 'automatic', 'pre_import', 'pre_migration', 'pre_restore'] as const;
export type BackupKind = (typeof backupKinds)[number];

export interface BackupManifestSummary {
  format: string;
  formatVersion: number;
  archiveId: string;
  createdAtUnixMs: number;
  applicationVersion: string;
  schemaVersion: number;
  kind: BackupKind;
  fileCount: number;
}

export interface BackupCreated {
  path: string;
  archiveSha256: string;
  archiveSizeBytes: number;
  historyId?: number;
  manifest: BackupManifestSummary;
  /** The attachments the archive lacks because their files were gone, and those it holds as found, changed. */
  attachmentsNote?: string;
}

export interface BackupHistoryEntry {
  id: number;
  kind: BackupKind;
  status: string;
  archivePath?: string;
  archiveSizeBytes?: number;
  sha256?: string;
  schemaVersion: number;
  startedAtUnixMs: number;
  completedAtUnixMs?: number;
  /** A failed row's reason in a person's words; a completed row's sentence naming the attachments it lacks or holds changed. */
  failureMessage?: string;
  /** Stamped later than now: the computer's clock ran ahead when it was made. */
  stampedAhead?: true;
}

export const backupStages = ['copying_database', 'packing', 'checking_copy', 'checking'] as const;
export type BackupStage = (typeof backupStages)[number];

/** A restore's steps, in the order it takes them. */
export const restoreSteps = [
  'reading_archive',
  'checking_restored_copy',
  'safety_backup',
  'swapping',
  'checking_installed_copy',
] as const;
export type RestoreStep = (typeof restoreSteps)[number];

/**
 * A backup or restore running anywhere in this program; kind and stage once its
 * writer reports them, the step while a restore runs (its safety backup's writer
 * reports within it).
 */
export interface BackupActivity {
  running: boolean;
  kind?: BackupKind;
  stage?: BackupStage;
  bytesDone: number;
  bytesTotal: number;
  restoreStep?: RestoreStep;
}

export const noBackupActivity: BackupActivity = { running: false, bytesDone: 0, bytesTotal: 0 };

export interface RestoreOutcome {
  restoredFrom: string;
  restoredManifest: BackupManifestSummary;
  safetyBackup: BackupCreated;
  historyRecorded: boolean;
  /** The attachments restored without their files, or as the archive holds them, changed, as the backup found them. */
  attachmentsNote?: string;
}

function readKind(record: AnswerRecord): BackupKind {
  const kind = fieldValue(record, 'kind');
  if (!backupKinds.includes(kind as BackupKind)) throw new SentenceError('Tolvane received an unknown backup type.');
  return kind as BackupKind;
}

/** Copies the optional fields that are present, so absent ones stay absent. */
function withOptional<T extends object>(base: T, optional: Record<string, unknown>): T {
  const copy: Record<string, unknown> = { ...(base as Record<string, unknown>) };
  for (const [key, value] of Object.entries(optional)) if (value !== undefined) copy[key] = value;
  return copy as T;
}

/** A sentence the answer may carry; an empty one says nothing. */
function readNote(record: AnswerRecord, key: string): string | undefined {
  const note = readOptionalText(record, key);
  return note === '' ? undefined : note;
}

export function readManifestSummary(answer: unknown): BackupManifestSummary {
  const record = expectRecord(answer, 'backup manifest');
  const files = fieldValue(record, 'files');
  return {
    format: readText(record, 'format'),
    formatVersion: readNumber(record, 'formatVersion'),
    archiveId: readText(record, 'archiveId'),
    createdAtUnixMs: readNumber(record, 'createdAtUnixMs'),
    applicationVersion: readText(record, 'applicationVersion'),
    schemaVersion: readNumber(record, 'schemaVersion'),
    kind: readKind(record),
    fileCount: Array.isArray(files) ? files.length : 0,
  };
}

export function readBackupCreated(answer: unknown): BackupCreated {
  const record = expectRecord(answer, 'backup artifact');
  return withOptional(
    {
      path: readText(record, 'path'),
      archiveSha256: readText(record, 'archiveSha256'),
      archiveSizeBytes: readNumber(record, 'archiveSizeBytes'),
      manifest: readManifestSummary(fieldValue(record, 'manifest')),
    },
    {
      historyId: readOptionalNumber(record, 'historyId'),
      attachmentsNote: readNote(record, 'attachmentsNote'),
    },
  );
}

export function readBackupHistoryEntry(answer: unknown): BackupHistoryEntry {
  const record = expectRecord(answer, 'backup history');
  return withOptional(
    {
      id: readNumber(record, 'id'),
      kind: readKind(record),
      status: readText(record, 'status'),
      schemaVersion: readNumber(record, 'schemaVersion'),
      startedAtUnixMs: readNumber(record, 'startedAtUnixMs'),
    },
    {
      archivePath: readOptionalText(record, 'archivePath'),
      archiveSizeBytes: readOptionalNumber(record, 'archiveSizeBytes'),
      sha256: readOptionalText(record, 'sha256'),
      completedAtUnixMs: readOptionalNumber(record, 'completedAtUnixMs'),
      failureMessage: readNote(record, 'failureMessage'),
      stampedAhead: fieldValue(record, 'stampedAhead') === true ? true : undefined,
    },
  );
}

export function readBackupHistory(answer: unknown): BackupHistoryEntry[] {
  if (!Array.isArray(answer)) throw new SentenceError('Tolvane received invalid backup history.');
  return answer.map(readBackupHistoryEntry);
}

export function readRestoreOutcome(answer: unknown): RestoreOutcome {
  const record = expectRecord(answer, 'restore outcome');
  return withOptional(
    {
      restoredFrom: readText(record, 'restoredFrom'),
      restoredManifest: readManifestSummary(fieldValue(record, 'restoredManifest')),
      safetyBackup: readBackupCreated(fieldValue(record, 'safetyBackup')),
      // Only an explicit true counts: a text "true" is not a recorded history row.
      historyRecorded: fieldValue(record, 'historyRecorded') === true,
    },
    { attachmentsNote: readNote(record, 'attachmentsNote') },
  );
}

export function readBackupActivity(answer: unknown): BackupActivity {
  const record = expectRecord(answer, 'backup status');
  const kind = fieldValue(record, 'kind');
  const stage = fieldValue(record, 'stage');
  const restoreStep = fieldValue(record, 'restoreStep');
  return withOptional(
    {
      running: fieldValue(record, 'running') === true,
      bytesDone: readNumber(record, 'bytesDone'),
      bytesTotal: readNumber(record, 'bytesTotal'),
    },
    {
      kind: kind === null || kind === undefined ? undefined : readKind(record),
      // A step this page does not know yet still reads as a running backup.
      stage: backupStages.includes(stage as BackupStage) ? (stage as BackupStage) : undefined,
      restoreStep: restoreSteps.includes(restoreStep as RestoreStep) ? (restoreStep as RestoreStep) : undefined,
    },
  );
}
