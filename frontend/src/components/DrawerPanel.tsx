import { X } from 'lucide-react';
import { useEffect, useId, useLayoutEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { DialogRefusal } from './DialogRefusal';
import { isTopmostDialog, openDialog } from './dialogStack';
import { useFocusTrap } from './useFocusTrap';
import { useRestoreFocus } from './useRestoreFocus';

interface DrawerPanelProps {
  title: string;
  eyebrow?: string;
  description?: string;
  onClose: () => void;
  wide?: boolean;
  /** The refusal of the drawer's own action, shown inside it rather than on the screen it covers. */
  error?: string | undefined;
  children: ReactNode;
}

/**
 * A side drawer over a scrim. It holds the focus while open (a field with
 * autoFocus keeps it, else the panel takes it); Escape, the scrim and the close
 * button close it; focus returns afterwards.
 */
export function DrawerPanel({ title, eyebrow, description, onClose, wide = false, error, children }: DrawerPanelProps) {
  const headingId = useId();
  const descriptionId = useId();
  const panel = useRef<HTMLDivElement>(null);
  const closeLabel = `Close ${title}`;
  useRestoreFocus();

  // Registered before the trap looks for the topmost dialog.
  useLayoutEffect(() => (panel.current === null ? undefined : openDialog(panel.current)), []);
  useFocusTrap(panel);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && panel.current !== null && isTopmostDialog(panel.current)) onClose();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [onClose]);

  // On the document body, above every stacking context of the screen that opened it.
  return createPortal(
    <div className="drawer-layer">
      <button type="button" className="drawer-layer__scrim" aria-label={closeLabel} onClick={onClose} />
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
          <button type="button" className="drawer-panel__close" aria-label={closeLabel} onClick={onClose}>
            <X size={18} aria-hidden="true" />
          </button>
        </header>
        <div className="drawer-panel__body">
          <DialogRefusal error={error} />
          {children}
        </div>
      </div>
    </div>,
    document.body,
  );
}
