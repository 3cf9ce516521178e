// The dialogs open on the page, oldest first. Only the topmost one answers
// Tab and Escape, so a confirmation opened over a dialog is the one the
// keyboard reaches and the one Escape closes.
const openDialogs: object[] = [];

/** Registers a dialog as the topmost; the returned function takes it off again. */
export function openDialog(dialog: object): () => void {
  openDialogs.push(dialog);
  return () => {
    const index = openDialogs.lastIndexOf(dialog);
    if (index >= 0) openDialogs.splice(index, 1);
  };
}

/** Whether a dialog is open: the keys then belong to it, and nothing opens over it from a shortcut. */
export function anyDialogOpen(): boolean {
  return openDialogs.length > 0;
}

export function isTopmostDialog(dialog: object): boolean {
  return openDialogs[openDialogs.length - 1] === dialog;
}
