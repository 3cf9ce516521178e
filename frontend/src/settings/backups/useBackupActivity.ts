import { useEffect, useRef, useState } from 'react';
import { type BackupActivity, noBackupActivity } from '../../runtime/backupRecords';

/** How often the screen asks whether a backup runs; the native answer is read from memory. */
export const backupStatusPollMs = 1000;

/** Whatever can tell the backup or restore running now: the runtime adapter, the import's provider. */
export interface BackupStatusSource {
  backupStatus(): Promise<BackupActivity>;
}

/**
 * The backup or restore running now, wherever it was started (this screen
 * before the person left it, the start-up backup, a restore, an import's
 * safety backup), asked again every second for as long as the caller shows.
 * `onEnded` runs once each time a running one is seen to have finished.
 */
export function useBackupActivity(source: BackupStatusSource, onEnded: () => void = () => {}): BackupActivity {
  const [activity, setActivity] = useState<BackupActivity>(noBackupActivity);
  const ended = useRef(onEnded);
  useEffect(() => {
    ended.current = onEnded;
  }, [onEnded]);

  useEffect(() => {
    let live = true;
    let wasRunning = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const ask = async () => {
      try {
        const now = await source.backupStatus();
        if (!live) return;
        setActivity(now);
        if (wasRunning && !now.running) ended.current();
        wasRunning = now.running;
      } catch {
        // The status only informs; each action still reports its own failure.
      }
      if (live) timer = setTimeout(() => void ask(), backupStatusPollMs);
    };
    void ask();
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [source]);

  return activity;
}
