// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useState, type ReactElement, type ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ConfirmationCard } from './ConfirmationCard';
import { DrawerPanel } from './DrawerPanel';
import { FormActions } from './FormActions';
import { ModalDialog } from './ModalDialog';

function tab(shiftKey = false) {
  fireEvent.keyDown(document, { key: 'Tab', shiftKey });
}

interface DialogKind {
  name: string;
  Dialog: (props: { closable: boolean; onClose: () => void; children: ReactNode }) => ReactElement;
  closeLabel: string;
  pressBackdrop: () => void;
}

// Both kinds of dialog behave as one: the same stories run on each.
const kinds: DialogKind[] = [
  {
    name: 'ModalDialog',
    Dialog: ({ closable, onClose, children }) => (
      <ModalDialog title="Add pricing rule" closable={closable} onClose={onClose}>
        {children}
      </ModalDialog>
    ),
    closeLabel: 'Close',
    pressBackdrop: () => fireEvent.mouseDown(document.querySelector('.modal-backdrop')!),
  },
  {
    name: 'DrawerPanel',
    Dialog: ({ closable, onClose, children }) => (
      <DrawerPanel title="Add pricing rule" description="Rules change quotes." closable={closable} onClose={onClose}>
        {children}
      </DrawerPanel>
    ),
    closeLabel: 'Close Add pricing rule',
    pressBackdrop: () => fireEvent.click(document.querySelector('.drawer-layer__scrim')!),
  },
];

/** A form whose save runs until the test ends it, with the shared footer. */
function SavingForm({ onEnd }: { onEnd: (end: () => void) => void }) {
  const [busy, setBusy] = useState(false);
  return (
    <form
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        setBusy(true);
        onEnd(() => setBusy(false));
      }}
    >
      <input aria-label="Rule name" autoFocus />
      <FormActions submitLabel="Save rule" onCancel={() => {}} busy={busy} />
    </form>
  );
}

describe.each(kinds)('$name', ({ Dialog, closeLabel, pressBackdrop }) => {
  function Screen({ closable = true, onClose = () => {}, content }: { closable?: boolean; onClose?: () => void; content?: ReactNode }) {
    const [open, setOpen] = useState(false);
    return (
      <>
        <button type="button" onClick={() => setOpen(true)}>
          Add rule
        </button>
        {open && (
          <Dialog
            closable={closable}
            onClose={() => {
              onClose();
              setOpen(false);
            }}
          >
            {content ?? (
              <>
                <input aria-label="Rule name" autoFocus />
                <button type="button">Save rule</button>
              </>
            )}
          </Dialog>
        )}
      </>
    );
  }

  function openDialog(props: Parameters<typeof Screen>[0] = {}) {
    render(<Screen {...props} />);
    const opener = screen.getByRole('button', { name: 'Add rule' });
    opener.focus();
    fireEvent.click(opener);
    return opener;
  }

  const closeButton = () => within(screen.getByRole('dialog')).getByRole<HTMLButtonElement>('button', { name: closeLabel });

  it('is named by its title, keeps Tab inside and gives the focus back on Escape', () => {
    const opener = openDialog();
    const dialog = screen.getByRole('dialog', { name: 'Add pricing rule' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(document.activeElement).toBe(screen.getByLabelText('Rule name'));

    // From the last control round to the first (the close button), and back.
    const save = screen.getByRole('button', { name: 'Save rule' });
    save.focus();
    tab();
    expect(document.activeElement).toBe(closeButton());
    tab(true);
    expect(document.activeElement).toBe(save);
    // Shift+Tab as WebKitGTK sends it: a key it cannot name, with the Tab key's code.
    closeButton().focus();
    fireEvent.keyDown(document, { key: 'Unidentified', code: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(save);
    opener.focus();
    tab();
    expect(dialog.contains(document.activeElement)).toBe(true);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('closes from the backdrop and the close button, never from a press inside', () => {
    const onClose = vi.fn();
    openDialog({ onClose });
    fireEvent.mouseDown(screen.getByLabelText('Rule name'));
    fireEvent.click(screen.getByLabelText('Rule name'));
    expect(onClose).not.toHaveBeenCalled();
    pressBackdrop();
    expect(onClose).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByRole('button', { name: 'Add rule' }));
    fireEvent.click(closeButton());
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('stays open while its action runs', () => {
    const onClose = vi.fn();
    openDialog({ closable: false, onClose });
    fireEvent.keyDown(document, { key: 'Escape' });
    pressBackdrop();
    expect(closeButton().disabled).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeTruthy();
  });

  it('stays open while a form inside it saves, and closes on Escape once the save has ended', () => {
    const onClose = vi.fn();
    let endSave = () => {};
    openDialog({ onClose, content: <SavingForm onEnd={(end) => (endSave = end)} /> });
    fireEvent.click(screen.getByRole('button', { name: 'Save rule' }));
    expect(screen.getByRole('button', { name: 'Saving…' })).toBeTruthy();

    fireEvent.keyDown(document, { key: 'Escape' });
    pressBackdrop();
    expect(closeButton().disabled).toBe(true);
    expect(onClose).not.toHaveBeenCalled();

    act(() => endSave());
    expect(closeButton().disabled).toBe(false);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('a confirmation over a dialog', () => {
  function Waitlist() {
    const [confirming, setConfirming] = useState(false);
    const [open, setOpen] = useState(true);
    if (!open) return null;
    return (
      <ModalDialog title="Waitlist" onClose={() => setOpen(false)}>
        <button type="button" onClick={() => setConfirming(true)}>
          Remove from waitlist
        </button>
        {confirming && (
          <ConfirmationCard title="Remove Honey?" confirmLabel="Remove" cancelLabel="Keep" onConfirm={() => {}} onCancel={() => setConfirming(false)}>
            <p>Honey leaves the waitlist.</p>
          </ConfirmationCard>
        )}
      </ModalDialog>
    );
  }

  it('gives Tab and Escape to the topmost only, then back to the dialog under it', () => {
    render(<Waitlist />);
    const remove = screen.getByRole('button', { name: 'Remove from waitlist' });
    remove.focus(); // as a click does in a browser
    fireEvent.click(remove);
    const card = screen.getByRole('dialog', { name: 'Remove Honey?' });
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Keep' }));
    screen.getByRole('button', { name: 'Remove' }).focus();
    tab();
    expect(card.contains(document.activeElement)).toBe(true);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Remove Honey?' })).toBeNull();
    expect(screen.getByRole('dialog', { name: 'Waitlist' })).toBeTruthy();
    expect(document.activeElement).toBe(remove);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('ConfirmationCard', () => {
  const renderCard = (props: Partial<Parameters<typeof ConfirmationCard>[0]> = {}) => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(
      <ConfirmationCard
        title="Remove this pricing rule?"
        confirmLabel="Remove rule"
        cancelLabel="Keep rule"
        onConfirm={onConfirm}
        onCancel={onCancel}
        {...props}
      >
        <p>Large breed adjustment will no longer change quotes.</p>
      </ConfirmationCard>,
    );
    return { onConfirm, onCancel };
  };

  it('names what goes and focuses the safe choice first', () => {
    const { onConfirm, onCancel } = renderCard();
    const card = screen.getByRole('dialog', { name: 'Remove this pricing rule?' });
    expect(card.textContent).toContain('Large breed adjustment will no longer change quotes.');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Keep rule' }));

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onCancel).toHaveBeenCalledOnce();
    expect(onConfirm).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Remove rule' }));
    expect(onConfirm).toHaveBeenCalledOnce();
  });

  it('shows the failure and holds both choices while busy', () => {
    const { onCancel } = renderCard({ busy: true, busyLabel: 'Removing…', error: 'That rule no longer exists.' });
    expect(screen.getByRole('alert').textContent).toBe('That rule no longer exists.');
    expect((screen.getByRole('button', { name: 'Removing…' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Keep rule' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onCancel).not.toHaveBeenCalled();
  });
});
