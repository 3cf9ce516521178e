import { AlertTriangle, LoaderCircle } from 'lucide-react';
import { useState } from 'react';
import { ModalDialog } from '../../components/ModalDialog';
import type { BackupActivity } from '../../runtime/backupRecords';
import { SafetyBackupStep } from './BackupProgress';
import { isRestoreConfirmed } from './backupRules';

interface RestoreDialogProps {
  archivePath: string;
  restoring: boolean;
  /** The backup lock's activity: while restoring, how far the safety backup is. */
  activity: BackupActivity;
  /** The last restore failure; the dialog shows it because it covers the card's notices. */
  error: string | undefined;
  onCancel: () => void;
  onRestore: () => void;
}

/**
 * The second step of a restore: the user ticks that current data will be
 * replaced and types RESTORE. Nothing closes the dialog while the restore runs.
 */
export function RestoreDialog({ archivePath, restoring, activity, error, onCancel, onRestore }: RestoreDialogProps) {
  const [acknowledged, setAcknowledged] = useState(false);
  const [confirmationText, setConfirmationText] = useState('');
  const confirmed = isRestoreConfirmed(acknowledged, confirmationText);

  return (
    <ModalDialog
      title="Restore this Tolvane backup?"
      eyebrow="HIGH-IMPACT ACTION"
      icon={<AlertTriangle size={21} aria-hidden="true" />}
      closeLabel="Cancel restore"
      closable={!restoring}
      onClose={onCancel}
      className="settings-dialog settings-dialog--danger"
      error={error}
    >
      <div className="restore-dialog__body">
        <p>
          Tolvane will validate the archive, create a safety backup of the current shop, then replace current business
          data. Close other Tolvane windows first.
        </p>
        <p className="restore-file">{archivePath}</p>
        <label className="settings-check-row">
          <input
            type="checkbox"
            checked={acknowledged}
            onChange={(event) => setAcknowledged(event.target.checked)}
          />
          <span>I understand current data will be replaced after a safety backup is created.</span>
        </label>
        <div className="settings-field restore-dialog__confirmation">
          <label htmlFor="restore-confirmation">Type RESTORE to confirm</label>
          <input
            id="restore-confirmation"
            type="text"
            autoComplete="off"
            spellCheck={false}
            autoFocus
            value={confirmationText}
            onChange={(event) => setConfirmationText(event.target.value)}
          />
        </div>
        {restoring && (
          <div className="restore-dialog__safety-backup" role="status">
            <SafetyBackupStep activity={activity} />
          </div>
        )}
      </div>
      <footer className="modal-panel__footer">
        <button type="button" className="button" onClick={onCancel} disabled={restoring}>
          Keep current data
        </button>
        <button type="button" className="button button--danger" onClick={onRestore} disabled={!confirmed || restoring}>
          {restoring ? (
            <>
              <LoaderCircle size={16} className="settings-loading__spinner" aria-hidden="true" />
              Restoring safely…
            </>
          ) : (
            'Restore and restart'
          )}
        </button>
      </footer>
    </ModalDialog>
  );
}
