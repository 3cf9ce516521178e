import { useState } from 'react';
import { DashboardNotice } from './DashboardNotice';

export const restoreRolledBackSentence =
  'A restore was cut short the last time Tolvane ran, so Tolvane put back the shop data from before it. Nothing ' +
  'from that backup was restored; restore it again if you still need it.';

// The person dismissed it: it stays away for the rest of this run, as the
// start it tells of is this run's.
let dismissedThisRun = false;

export interface RestoreRolledBackCardProps {
  onNavigate: (path: string) => void;
}

/** The notice of a restore undone at this start, with the way to the backups and the dismissal. */
export function RestoreRolledBackCard({ onNavigate }: RestoreRolledBackCardProps) {
  const [dismissed, setDismissed] = useState(dismissedThisRun);
  if (dismissed) return null;

  const dismiss = () => {
    dismissedThisRun = true;
    setDismissed(true);
  };
  return (
    <DashboardNotice
      label="Restore undone"
      sentence={restoreRolledBackSentence}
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
