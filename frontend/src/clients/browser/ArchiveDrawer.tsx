import { AlertTriangle } from 'lucide-react';
import { useState } from 'react';
import { DrawerPanel } from '../../components/DrawerPanel';

interface ArchiveDrawerProps {
  title: string;
  description: string;
  /** What archiving does, on the warning card. */
  sentence: string;
  confirmLabel: string;
  /** Resolves true once archived; on a failure the drawer stays open. */
  onArchive: () => Promise<boolean>;
  onClose: () => void;
}

/** Asks before a record leaves the normal searches; its history stays. */
export function ArchiveDrawer({ title, description, sentence, confirmLabel, onArchive, onClose }: ArchiveDrawerProps) {
  const [busy, setBusy] = useState(false);
  const archive = async () => {
    setBusy(true);
    const archived = await onArchive();
    if (!archived) setBusy(false);
  };
  return (
    <DrawerPanel title={title} eyebrow="KEEP HISTORY INTACT" description={description} onClose={onClose} closable={!busy}>
      <div className="archive-card">
        <AlertTriangle size={18} aria-hidden="true" />
        <p>{sentence}</p>
      </div>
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
