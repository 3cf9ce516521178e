// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { RepositoryError } from '../repository/RepositoryError';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { ServicesPage } from './ServicesPage';

it('shows a refused deactivation inside its drawer, not in the detail panel under it, and forgets it once closed', async () => {
  const { repository } = testRepository();
  const refusal = 'This service is still booked on future visits.';
  vi.spyOn(repository, 'deactivateService').mockRejectedValue(new RepositoryError(refusal));
  render(
    <TolvaneProvider repository={repository}>
      <ServicesPage />
    </TolvaneProvider>,
  );
  const detail = screen.getByRole('region', { name: 'Selected service' });
  fireEvent.click(await within(detail).findByRole('button', { name: 'Deactivate' }));
  const drawer = await screen.findByRole('dialog', { name: /^Deactivate / });
  fireEvent.click(within(drawer).getByRole('button', { name: 'Deactivate service' }));

  expect((await within(drawer).findByRole('alert')).textContent).toBe(refusal);
  expect(within(detail).queryByRole('alert')).toBeNull();

  fireEvent.click(within(drawer).getByRole('button', { name: 'Keep active' }));
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(screen.queryByText(refusal)).toBeNull();
});
