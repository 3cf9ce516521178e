// The one behaviour of every dialog on the page (ModalDialog, DrawerPanel, the
// command palette, the restart notice): it joins the dialog stack, so only the
// topmost one answers Tab and Escape; it holds the focus while open and gives
// it back when it closes; and Escape (like its backdrop and close button)
// closes it only while it may close: not while its own action runs
// (`closable` false) nor while something inside it holds it open, such as a
// form that is saving.
//
//   const panel = useRef<HTMLDivElement>(null);
//   const dialog = useDialog(panel, { onClose, closable: !saving });
//   <DialogHold value={dialog.hold}>…</DialogHold>
import { createContext, useCallback, useContext, useLayoutEffect, useState, type RefObject } from 'react';
import { isTopmostDialog, openDialog } from './dialogStack';
import { useFocusTrap } from './useFocusTrap';
import { useRestoreFocus } from './useRestoreFocus';
import { pressedKey } from '../helpers/pressedKey';

/** Holds the dialog open until the returned function lets go. */
type Hold = () => () => void;

const DialogHoldContext = createContext<Hold | null>(null);

/** Gives what a dialog holds to the content inside it. */
export const DialogHold = DialogHoldContext.Provider;

/** While `busy`, keeps the dialog around the caller from closing; outside a dialog it does nothing. */
export function useHoldDialogOpen(busy: boolean): void {
  const hold = useContext(DialogHoldContext);
  // Held as the busy state commits, before any key can reach the dialog.
  useLayoutEffect(() => (busy && hold !== null ? hold() : undefined), [busy, hold]);
}

interface DialogOptions {
  /** Absent for a dialog that only a choice inside it ends. */
  onClose?: (() => void) | undefined;
  /** False while the dialog's own action runs. */
  closable?: boolean;
}

export interface DialogBehaviour {
  /** Whether Escape, the backdrop and the close button close the dialog now. */
  closable: boolean;
  /** Closes the dialog, unless it may not close now. */
  close: () => void;
  /** For `DialogHold`, so the content can hold the dialog open. */
  hold: Hold;
}

export function useDialog(panel: RefObject<HTMLElement | null>, { onClose, closable = true }: DialogOptions): DialogBehaviour {
  const [holds, setHolds] = useState(0);
  const hold = useCallback<Hold>(() => {
    setHolds((count) => count + 1);
    return () => setHolds((count) => count - 1);
  }, []);
  const mayClose = closable && holds === 0 && onClose !== undefined;

  useRestoreFocus();
  // Registered before the trap looks for the topmost dialog.
  useLayoutEffect(() => (panel.current === null ? undefined : openDialog(panel.current)), [panel]);
  useFocusTrap(panel);

  // Subscribed as the dialog commits, so an Escape right after its action ends is never lost.
  useLayoutEffect(() => {
    if (!mayClose) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (pressedKey(event) !== 'Escape' || panel.current === null || !isTopmostDialog(panel.current)) return;
      event.stopPropagation();
      onClose?.();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [mayClose, onClose, panel]);

  const close = useCallback(() => {
    if (mayClose) onClose?.();
  }, [mayClose, onClose]);
  return { closable: mayClose, close, hold };
}
