import { X } from 'lucide-react';
import { useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { DialogRefusal } from './DialogRefusal';
import { DialogHold, useDialog } from './useDialog';

interface DrawerPanelProps {
  title: string;
  eyebrow?: string;
  description?: string;
  onClose: () => void;
  /** False while the drawer's own action runs: Escape, the scrim and the close button then do nothing (as while a form inside saves). */
  closable?: boolean;
  wide?: boolean;
  /** The refusal of the drawer's own action, shown inside it rather than on the screen it covers. */
  error?: string | undefined;
  children: ReactNode;
}

/**
 * A side drawer over a scrim, with the behaviour of every dialog
 * (useDialog.ts): it holds the focus while open (a field with autoFocus keeps
 * it, else the panel takes it); Escape, the scrim and the close button close
 * it while it may close; focus returns afterwards.
 */
export function DrawerPanel({ title, eyebrow, description, onClose, closable = true, wide = false, error, children }: DrawerPanelProps) {
  const headingId = useId();
  const descriptionId = useId();
  const panel = useRef<HTMLDivElement>(null);
  const closeLabel = `Close ${title}`;
  const dialog = useDialog(panel, { onClose, closable });

  // On the document body, above every stacking context of the screen that opened it.
  return createPortal(
    <div className="drawer-layer">
      <button type="button" className="drawer-layer__scrim" aria-label={closeLabel} onClick={dialog.close} disabled={!dialog.closable} />
      <div
        ref={panel}
        className={wide ? 'drawer-panel drawer-panel--wide' : 'drawer-panel'}
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        aria-describedby={description !== undefined ? descriptionId : undefined}
        tabIndex={-1}
      >
        <header className="drawer-panel__header">
          <div>
            {eyebrow !== undefined && <p className="panel__eyebrow">{eyebrow}</p>}
            <h2 id={headingId}>{title}</h2>
            {description !== undefined && <p id={descriptionId}>{description}</p>}
          </div>
          <button type="button" className="drawer-panel__close" aria-label={closeLabel} onClick={dialog.close} disabled={!dialog.closable}>
            <X size={18} aria-hidden="true" />
          </button>
        </header>
        <div className="drawer-panel__body">
          <DialogRefusal error={error} />
          <DialogHold value={dialog.hold}>{children}</DialogHold>
        </div>
      </div>
    </div>,
    document.body,
  );
}
