// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { DrawerPanel } from './DrawerPanel';
import { FormField } from './FormField';

describe('DrawerPanel', () => {
  function Screen({ onClose }: { onClose: () => void }) {
    const [open, setOpen] = useState(false);
    const close = () => {
      onClose();
      setOpen(false);
    };
    return (
      <>
        <button type="button" onClick={() => setOpen(true)}>
          Edit client
        </button>
        {open && (
          <DrawerPanel title="Edit client" eyebrow="CLIENT RECORD" description="Keep contact details accurate." onClose={close}>
            <input aria-label="First name" />
          </DrawerPanel>
        )}
      </>
    );
  }

  it('takes the focus, closes on Escape and gives the focus back', () => {
    const onClose = vi.fn();
    render(<Screen onClose={onClose} />);
    const opener = screen.getByRole('button', { name: 'Edit client' });
    opener.focus();
    fireEvent.click(opener);

    const dialog = screen.getByRole('dialog', { name: 'Edit client' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(screen.getByRole('dialog', { description: 'Keep contact details accurate.' })).toBe(dialog);
    expect(document.activeElement).toBe(dialog);
    expect(screen.getAllByRole('button', { name: 'Close Edit client' })).toHaveLength(2);

    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('keeps Tab inside the drawer, from its last control round to its first', () => {
    render(<Screen onClose={vi.fn()} />);
    fireEvent.click(screen.getByRole('button', { name: 'Edit client' }));
    const field = screen.getByRole('textbox', { name: 'First name' });
    field.focus();
    fireEvent.keyDown(document, { key: 'Tab' });
    const dialog = screen.getByRole('dialog', { name: 'Edit client' });
    expect(document.activeElement).toBe(within(dialog).getByRole('button', { name: 'Close Edit client' }));
  });
});

describe('FormField', () => {
  it('shows the error in place of the hint under the control', () => {
    const { rerender } = render(
      <FormField label="Email" htmlFor="email" hint="Used for receipts." required>
        <input id="email" />
      </FormField>,
    );
    expect(screen.getByLabelText(/Email/)).toBeTruthy();
    expect(document.getElementById('email-message')?.textContent).toBe('Used for receipts.');
    rerender(
      <FormField label="Email" htmlFor="email" hint="Used for receipts." error="Enter a valid email address.">
        <input id="email" />
      </FormField>,
    );
    const message = document.getElementById('email-message')!;
    expect([message.textContent, message.className]).toEqual(['Enter a valid email address.', 'form-field__error']);
  });
});
