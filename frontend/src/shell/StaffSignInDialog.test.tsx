// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Staff } from '../repository/records';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { installFakeBridge } from '../test/fakeBridge';
import { StaffSignInDialog } from './StaffSignInDialog';

function member(id: string, displayName: string, active = true): Staff {
  return {
    id,
    firstName: displayName,
    lastName: 'Groomer',
    displayName,
    role: 'groomer',
    color: '#64748B',
    active,
    canTakeAppointments: true,
    createdAt: '2025-03-05T09:00:00.000Z',
  };
}

const session = { staffId: 's1', displayName: 'Ana', role: 'groomer', signedInAt: '2025-03-05T09:00:00.000Z' };

function renderDialog(commands: Parameters<typeof installFakeBridge>[0] = {}) {
  const invoke = installFakeBridge(commands);
  const onClose = vi.fn();
  const onSignedIn = vi.fn();
  const repository = { listStaff: async () => [member('s1', 'Ana'), member('s2', 'Bo', false), member('s3', 'Cy')] };
  render(
    <TolvaneProvider repository={repository as unknown as TolvaneRepository}>
      <StaffSignInDialog onClose={onClose} onSignedIn={onSignedIn} />
    </TolvaneProvider>,
  );
  return { invoke, onClose, onSignedIn };
}

const submit = () => fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));

describe('StaffSignInDialog', () => {
  it('opens on the quick PIN, keeping only up to eight digits of what is typed', () => {
    renderDialog();
    expect(screen.getByText('Changes in Tolvane require an active staff session while sign-in is enabled.')).toBeTruthy();
    const pin = screen.getByLabelText('Quick-login PIN') as HTMLInputElement;
    expect(document.activeElement).toBe(pin);
    fireEvent.change(pin, { target: { value: 'a1b2c3d4e5f6g7h8i9' } });
    expect(pin.value).toBe('12345678');
  });

  it('refuses a short PIN without asking the native side', async () => {
    const { invoke } = renderDialog();
    fireEvent.change(screen.getByLabelText('Quick-login PIN'), { target: { value: '123' } });
    submit();
    expect((await screen.findByRole('alert')).textContent).toBe('Enter a 4–8 digit quick-login PIN.');
    expect(invoke).not.toHaveBeenCalled();
  });

  it('shows the native sentence word for word when quick login fails', async () => {
    const { invoke, onSignedIn } = renderDialog();
    fireEvent.change(screen.getByLabelText('Quick-login PIN'), { target: { value: '4321' } });
    submit();
    expect(screen.getByRole('button', { name: 'Checking…' })).toHaveProperty('disabled', true);
    expect((await screen.findByRole('alert')).textContent).toBe('Command quick_login not found');
    expect(invoke).toHaveBeenCalledWith('quick_login', { pin: '4321' });
    expect(screen.getByRole('button', { name: 'Sign in' })).toHaveProperty('disabled', false);
    expect(onSignedIn).not.toHaveBeenCalled();
  });

  it('signs in a chosen active member with the secret exactly as typed', async () => {
    const { invoke, onSignedIn } = renderDialog({ staff_login: async () => session });
    fireEvent.click(screen.getByRole('tab', { name: 'Staff login' }));
    const choice = (await screen.findByRole('option', { name: 'Ana' })).parentElement as HTMLSelectElement;
    expect([...choice.options].map((option) => option.text)).toEqual(['Choose…', 'Ana', 'Cy']);

    submit();
    expect((await screen.findByRole('alert')).textContent).toBe('Choose a staff member and enter their PIN or password.');

    fireEvent.change(choice, { target: { value: 's1' } });
    fireEvent.change(screen.getByLabelText('PIN or password'), { target: { value: ' pass word ' } });
    submit();
    await vi.waitFor(() => expect(onSignedIn).toHaveBeenCalledWith(session));
    expect(invoke).toHaveBeenCalledWith('staff_login', { staffId: 's1', secret: ' pass word ' });
  });

  it('shows the locked-account sentence and clears errors when the method changes', async () => {
    renderDialog({
      staff_login: () => Promise.reject('This account is temporarily locked after repeated failed attempts.'),
    });
    fireEvent.click(screen.getByRole('tab', { name: 'Staff login' }));
    await screen.findByRole('option', { name: 'Cy' });
    fireEvent.change(screen.getByLabelText('Staff member'), { target: { value: 's3' } });
    fireEvent.change(screen.getByLabelText('PIN or password'), { target: { value: '9999' } });
    submit();
    expect((await screen.findByRole('alert')).textContent).toBe('This account is temporarily locked after repeated failed attempts.');
    fireEvent.click(screen.getByRole('tab', { name: 'Quick PIN' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('closes from the close button and the backdrop, not from inside the dialog', () => {
    const { onClose } = renderDialog();
    fireEvent.mouseDown(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.mouseDown(document.querySelector('.modal-backdrop')!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
