import { useCallback, useEffect, useRef, useState } from 'react';
import { useHeldAction } from '../../components/useHeldAction';
import type { RuntimeAdapter } from '../../runtime/runtimeAdapter';
import type { RuntimeInformation } from '../../runtime/runtimeInformation';
import { AutomaticBackupsCard } from './AutomaticBackupsCard';
import { BackupActionsCard } from './BackupActionsCard';
import { BackupHistoryCard } from './BackupHistoryCard';
import type { BackupNoticeTexts } from './BackupNotices';
import type { BackupAction } from './backupAction';
import { operationInProgressSentence, readGenerations } from './backupRules';
import { RestartRequired } from './RestartRequired';
import { RestoreDialog } from './RestoreDialog';
import { useBackupActivity } from './useBackupActivity';
import { useBackupHistory, useRuntimeInformation } from './useBackupData';
import { savedPreferenceState, useBackupPreferences } from './useBackupPreferences';
import './backups.css';
import { failureSentence } from '../../helpers/failureSentence';

export interface BackupPreferences {
  schedule: string;
  generations: number;
}

export interface BackupManagerProps {
  runtimeAdapter: RuntimeAdapter;
  schedule: string;
  generations: number;
  preferencesDurable: boolean;
  runtimeInformation?: RuntimeInformation;
  onSavePreferences: (preferences: BackupPreferences) => Promise<{ durable: boolean }>;
  onRestoreComplete?: () => void;
}

/**
 * The backup cards of the Settings screen: a backup on request, the automatic
 * schedule, the history and a confirmed restore. Everything goes through the
 * runtime adapter, so the demo adapter simulates it all without a file.
 */
export function BackupManager({
  runtimeAdapter: adapter,
  schedule,
  generations,
  preferencesDurable,
  runtimeInformation,
  onSavePreferences,
  onRestoreComplete,
}: BackupManagerProps) {
  const paths = useRuntimeInformation(adapter, runtimeInformation);
  const history = useBackupHistory(adapter, runtimeInformation);
  const preferences = useBackupPreferences(schedule, generations, preferencesDurable);
  const { running, run: hold } = useHeldAction<BackupAction>();
  const [notices, setNotices] = useState<BackupNoticeTexts>({});
  const [archivePath, setArchivePath] = useState<string>();
  const [restartSentence, setRestartSentence] = useState<string>();
  const demo = adapter.environment === 'demo';
  const dialogOpen = archivePath !== undefined;
  const restoreButton = useRef<HTMLButtonElement>(null);
  const dialogWasOpen = useRef(false);
  const reloadHistory = history.reload;
  // When a backup ends, the history shows it and a refusal it caused is over.
  const backupEnded = useCallback(() => {
    reloadHistory();
    setNotices((shown) => (shown.error === operationInProgressSentence ? { success: shown.success } : shown));
  }, [reloadHistory]);
  const activity = useBackupActivity(adapter, backupEnded);

  useEffect(() => {
    if (paths.error !== undefined) setNotices({ error: paths.error });
  }, [paths.error]);

  // The button was disabled while the chooser ran, so the dialog found no focus
  // to give back when it closes; the button takes it unless a restart covers the page.
  useEffect(() => {
    if (dialogOpen) {
      dialogWasOpen.current = true;
    } else if (dialogWasOpen.current) {
      dialogWasOpen.current = false;
      if (restartSentence === undefined) restoreButton.current?.focus();
    }
  }, [dialogOpen, restartSentence]);

  /** Runs one action at a time; its answer becomes the success notice, a failure the error notice. */
  const run = (action: BackupAction, fallback: string, work: () => Promise<string | undefined>) =>
    hold(async () => {
      setNotices({});
      try {
        const success = await work();
        if (success !== undefined) setNotices({ success });
      } catch (reason) {
        setNotices({ error: failureSentence(reason, fallback) });
      }
    }, action);

  const createBackup = () =>
    run('create', 'Tolvane could not create the backup.', async () => {
      try {
        const created = await adapter.createBackup('manual');
        if (demo) return `Demo completed: ${created.path}. No archive was written.`;
        return created.attachmentsNote === undefined
          ? `Backup created: ${created.path}`
          : `Backed up. ${created.attachmentsNote}`;
      } finally {
        // A failed backup leaves a failed row in the history, so it is shown either way.
        history.reload();
      }
    });

  const openBackupFolder = async () => {
    if (paths.information === undefined) return;
    setNotices({});
    try {
      await adapter.openFolder(paths.information.backupDirectory);
      if (demo) setNotices({ success: 'Demo Mode has no folder to open; installed Tolvane will open it here.' });
    } catch (reason) {
      setNotices({ error: failureSentence(reason, 'Tolvane could not open that folder.') });
    }
  };

  const savePreferences = () => {
    const kept = readGenerations(preferences.generationsText);
    if (kept === undefined) {
      setNotices({ error: 'Backup generations must be a whole number from 2 to 365.' });
      return;
    }
    void run('preferences', 'Tolvane could not save backup preferences.', async () => {
      try {
        const { durable } = await onSavePreferences({ schedule: preferences.schedule, generations: kept });
        preferences.setState(savedPreferenceState(durable));
        return durable
          ? 'Backup preferences saved to this computer.'
          : 'Demo preference saved for this session only. Automatic backups are not active.';
      } catch (reason) {
        preferences.setState('unsaved');
        throw reason;
      }
    });
  };

  const chooseArchive = () =>
    run('choose', 'Tolvane could not open the backup chooser.', async () => {
      const chosen = await adapter.chooseRestoreFile();
      if (chosen !== undefined) setArchivePath(chosen);
      return undefined;
    });

  const restore = (path: string) =>
    run('restore', 'The restore did not complete. The current shop data was not intentionally changed.', async () => {
      const outcome = await adapter.restoreBackup(path);
      setArchivePath(undefined);
      history.reload();
      onRestoreComplete?.();
      if (demo) return 'Demo restore completed. No business data was changed.';
      const asFound = outcome.attachmentsNote === undefined ? '' : ` ${outcome.attachmentsNote}`;
      setRestartSentence(
        `Restore complete.${asFound} Tolvane first protected the previous data in ${outcome.safetyBackup.path}. Restart Tolvane before resuming work.`,
      );
      return undefined;
    });

  return (
    <div className="backup-manager">
      <BackupActionsCard
        adapter={adapter}
        running={running}
        activity={activity}
        folderKnown={paths.information !== undefined}
        notices={dialogOpen ? { success: notices.success } : notices}
        onCreate={createBackup}
        onOpenFolder={openBackupFolder}
        onChooseArchive={chooseArchive}
        onDismissSuccess={() => setNotices(({ error }) => (error === undefined ? {} : { error }))}
        restoreButtonRef={restoreButton}
      />
      <AutomaticBackupsCard
        environment={adapter.environment}
        schedule={preferences.schedule}
        generationsText={preferences.generationsText}
        preferenceState={preferences.state}
        busy={running !== undefined}
        saving={running === 'preferences'}
        onScheduleChange={preferences.changeSchedule}
        onGenerationsChange={preferences.changeGenerations}
        onSave={savePreferences}
      />
      <BackupHistoryCard entries={history.entries} loading={history.loading} error={history.error} onRefresh={history.reload} />
      {dialogOpen && (
        <RestoreDialog
          archivePath={archivePath}
          restoring={running === 'restore'}
          activity={activity}
          error={notices.error}
          onCancel={() => setArchivePath(undefined)}
          onRestore={() => void restore(archivePath)}
        />
      )}
      {restartSentence !== undefined && <RestartRequired sentence={restartSentence} />}
    </div>
  );
}
