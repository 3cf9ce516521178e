import { X } from 'lucide-react';
import { useId, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { DialogRefusal } from './DialogRefusal';
import { DialogHold, useDialog } from './useDialog';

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
  /** False while the dialog's own action runs: Escape, the backdrop and the close button then do nothing (as while a form inside saves). */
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
 * A dialog over a dimmed backdrop, named by its title, with the behaviour of
 * every dialog (useDialog.ts): it holds the focus while open, closes on
 * Escape, on a press on the backdrop and on its close button while it may
 * close, and gives the focus back to where it was when it closes.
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
  const dialog = useDialog(panel, { onClose, closable });

  const panelClass = className === undefined ? 'modal-panel' : `modal-panel ${className}`;
  // On the document body, above every stacking context of the screen that opened it.
  return createPortal(
    <div
      className={backdropClassName}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) dialog.close();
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
          <button type="button" className="dialog-close-button" aria-label={closeLabel} onClick={dialog.close} disabled={!dialog.closable}>
            <X size={17} aria-hidden="true" />
          </button>
        </header>
        <DialogRefusal error={error} />
        <DialogHold value={dialog.hold}>{children}</DialogHold>
      </div>
    </div>,
    document.body,
  );
}
