import { AlertTriangle } from 'lucide-react';
import { useState } from 'react';
import { describeSaveError } from '../../components/describeSaveError';
import { DrawerPanel } from '../../components/DrawerPanel';
import { InlineNotice } from '../../components/InlineNotice';
import { useHeldAction } from '../../components/useHeldAction';

interface ArchiveDrawerProps {
  title: string;
  description: string;
  /** What archiving does, on the warning card. */
  sentence: string;
  confirmLabel: string;
  /** Archives and closes the drawer; a failure rejects, and the drawer stays open with its sentence. */
  onArchive: () => Promise<void>;
  onClose: () => void;
}

/** Asks before a record leaves the normal searches; its history stays. */
export function ArchiveDrawer({ title, description, sentence, confirmLabel, onArchive, onClose }: ArchiveDrawerProps) {
  // The drawer closes once the record is archived, so the button stays held until then.
  const { busy, run } = useHeldAction({ keepAfterSuccess: true });
  const [error, setError] = useState<string>();
  const archive = async () => {
    setError(undefined);
    try {
      await run(onArchive);
    } catch (failure) {
      setError(describeSaveError(failure));
    }
  };
  return (
    <DrawerPanel title={title} eyebrow="KEEP HISTORY INTACT" description={description} onClose={onClose}>
      <div className="archive-card">
        <AlertTriangle size={18} aria-hidden="true" />
        <p>{sentence}</p>
      </div>
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      <footer className="form-actions">
        <button type="button" className="text-button" onClick={onClose} disabled={busy}>
          Keep active
        </button>
        <button type="button" className="danger-button" onClick={() => void archive()} disabled={busy}>
          {busy ? 'Archiving…' : confirmLabel}
        </button>
      </footer>
    </DrawerPanel>
  );
}
