import { useState } from 'react';
import type { RestoreCutShort } from '../runtime/restoreCutShort';
import { DashboardNotice } from './DashboardNotice';

/** The notice's name and sentence for each way a restore was cut short. */
export const restoreCutShortNotices: Record<RestoreCutShort, { label: string; sentence: string }> = {
  rolledBack: {
    label: 'Restore undone',
    sentence:
      'A restore was cut short the last time Tolvane ran, so Tolvane put back the shop data from before it. ' +
      'Nothing from that backup was restored; restore it again if you still need it.',
  },
  stoppedBeforeSwap: {
    label: 'Restore not done',
    sentence:
      'A restore was cut short the last time Tolvane ran, before it had replaced anything: the shop data is as it ' +
      'was before the restore. Nothing from that backup was restored; restore it again if you still need it.',
  },
};

// The person dismissed it: it stays away for the rest of this run, as the
// start it tells of is this run's.
let dismissedThisRun = false;

export interface RestoreCutShortCardProps {
  cutShort: RestoreCutShort;
  onNavigate: (path: string) => void;
}

/** The notice of a restore cut short before this start, with the way to the backups and the dismissal. */
export function RestoreCutShortCard({ cutShort, onNavigate }: RestoreCutShortCardProps) {
  const [dismissed, setDismissed] = useState(dismissedThisRun);
  if (dismissed) return null;

  const dismiss = () => {
    dismissedThisRun = true;
    setDismissed(true);
  };
  const { label, sentence } = restoreCutShortNotices[cutShort];
  return (
    <DashboardNotice
      label={label}
      sentence={sentence}
      actions={
        <>
          <button type="button" className="button" onClick={() => onNavigate('/settings?panel=backups')}>
            Open backups
          </button>
          <button type="button" className="button button--quiet" onClick={dismiss}>
            Dismiss
          </button>
        </>
      }
    />
  );
}
