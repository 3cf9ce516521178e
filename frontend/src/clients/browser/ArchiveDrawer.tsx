import { AlertTriangle } from 'lucide-react';
import { DrawerPanel } from '../../components/DrawerPanel';
import { useSubmission } from '../../components/useSubmission';
import { saveFailedSentence } from '../../helpers/failureSentence';

interface ArchiveDrawerProps {
  title: string;
  description: string;
  /** What archiving does, on the warning card. */
  sentence: string;
  confirmLabel: string;
  /** Archives the record and closes the drawer; a refusal rejects, and the drawer stays open showing it. */
  onArchive: () => Promise<void>;
  onClose: () => void;
}

/** Asks before a record leaves the normal searches; its history stays. */
export function ArchiveDrawer({ title, description, sentence, confirmLabel, onArchive, onClose }: ArchiveDrawerProps) {
  // The drawer closes once the record is archived, so the button stays held until then.
  const { busy, error, submit } = useSubmission(saveFailedSentence, { keepAfterSuccess: true });
  return (
    <DrawerPanel title={title} eyebrow="KEEP HISTORY INTACT" description={description} onClose={onClose} closable={!busy} error={error}>
      <div className="archive-card">
        <AlertTriangle size={18} aria-hidden="true" />
        <p>{sentence}</p>
      </div>
      <footer className="form-actions">
        <button type="button" className="text-button" onClick={onClose} disabled={busy}>
          Keep active
        </button>
        <button type="button" className="danger-button" onClick={() => void submit(onArchive)} disabled={busy}>
          {busy ? 'Archiving…' : confirmLabel}
        </button>
      </footer>
    </DrawerPanel>
  );
}
