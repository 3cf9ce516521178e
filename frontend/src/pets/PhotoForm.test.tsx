// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { PhotoForm } from './PhotoForm';

it('asks for the photo’s path in its own sentence inside the drawer and adds nothing', async () => {
  const onAdd = vi.fn(async () => undefined);
  render(<PhotoForm petName="Honey" onAdd={onAdd} onClose={() => undefined} />);
  const drawer = screen.getByRole('dialog', { name: 'Add photo for Honey' });
  fireEvent.click(screen.getByRole('button', { name: 'Add photo' }));
  expect((await screen.findByRole('alert')).textContent).toBe('Enter the relative path of the photo.');
  expect(drawer.contains(screen.getByRole('alert'))).toBe(true);
  expect(onAdd).not.toHaveBeenCalled();
});
