// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { ServiceFormDrawer } from './ServiceFormDrawer';

it('shows the sentence of a service name the repository refuses, and stores nothing', async () => {
  const { repository } = testRepository();
  const before = (await repository.listServices({ includeInactive: true })).total;
  const onSaved = vi.fn();
  render(
    <TolvaneProvider repository={repository}>
      <ServiceFormDrawer onSaved={onSaved} onClose={() => undefined} />
    </TolvaneProvider>,
  );
  const type = (label: RegExp, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
  type(/^Service name/, 'Longname\u202eevil'); // would show as "Longnamelive"
  type(/^Category/, 'Spa');
  type(/^Default duration/, '30');
  type(/^Default price/, '10.00');
  fireEvent.click(screen.getByRole('button', { name: 'Create service' }));

  expect((await screen.findByRole('alert')).textContent).toBe(
    'Name cannot contain control characters or text-direction marks. The first is right after “Longname”.',
  );
  expect(onSaved).not.toHaveBeenCalled();
  expect((await repository.listServices({ includeInactive: true })).total).toBe(before);
});
