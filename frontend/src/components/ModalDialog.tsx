import { X } from 'lucide-react';
import { useId, useLayoutEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { DialogRefusal } from './DialogRefusal';
import { isTopmostDialog, openDialog } from './dialogStack';
import { useFocusTrap } from './useFocusTrap';
import { useRestoreFocus } from './useRestoreFocus';

export interface ModalDialogProps {
  title: string;
  /** The dialog's accessible name where it differs from its title; else the title names it. */
  accessibleName?: string;
  eyebrow?: string;
  /** Shown before the title, for dialogs that lead with a symbol (a warning, a backup). */
  icon?: ReactNode;
  /** The accessible name of the close button. */
  closeLabel?: string;
  onClose: () => void;
  /** False while the dialog's own action runs: Escape, the backdrop and the close button then do nothing. */
  closable?: boolean;
  /** The refusal of the dialog's own action, shown inside it rather than on the screen it covers. */
  error?: string | undefined;
  /** Extra classes of the panel, such as the danger frame of a destructive dialog. */
  className?: string;
  /** Replaces the centred backdrop's class, for a panel laid out elsewhere (a full-height panel at the side). */
  backdropClassName?: string;
  children: ReactNode;
}

/**
 * A dialog over a dimmed backdrop. It is named by its title, holds the focus
 * while open, closes on Escape, on a press on the backdrop and on its close
 * button, and gives the focus back to where it was when it closes.
 *
 *   {open && <ModalDialog title="Add pricing rule" onClose={close}>…</ModalDialog>}
 */
export function ModalDialog({
  title,
  accessibleName,
  eyebrow,
  icon,
  closeLabel = 'Close',
  onClose,
  closable = true,
  error,
  className,
  backdropClassName = 'modal-backdrop',
  children,
}: ModalDialogProps) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  useRestoreFocus();
  // Registered before the trap looks for the topmost dialog.
  useLayoutEffect(() => (panel.current === null ? undefined : openDialog(panel.current)), []);
  useFocusTrap(panel);

  // Subscribed as the dialog commits, so an Escape right after its action ends is never lost.
  useLayoutEffect(() => {
    if (!closable) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || panel.current === null || !isTopmostDialog(panel.current)) return;
      event.stopPropagation();
      onClose();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [closable, onClose]);

  const panelClass = className === undefined ? 'modal-panel' : `modal-panel ${className}`;
  // On the document body, above every stacking context of the screen that opened it.
  return createPortal(
    <div
      className={backdropClassName}
      onMouseDown={(event) => {
        if (closable && event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={panel}
        className={panelClass}
        role="dialog"
        aria-modal="true"
        aria-label={accessibleName}
        aria-labelledby={accessibleName === undefined ? titleId : undefined}
        tabIndex={-1}
      >
        <header className="modal-panel__header">
          {icon !== undefined && <span className="modal-panel__icon">{icon}</span>}
          <div className="modal-panel__title">
            {eyebrow !== undefined && <p className="panel__eyebrow">{eyebrow}</p>}
            <h2 id={titleId}>{title}</h2>
          </div>
          <button type="button" className="dialog-close-button" aria-label={closeLabel} onClick={onClose} disabled={!closable}>
            <X size={17} aria-hidden="true" />
          </button>
        </header>
        <DialogRefusal error={error} />
        {children}
      </div>
    </div>,
    document.body,
  );
}
