// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { expect, it } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { ShopStateProvider } from '../shell/ShopState';
import { PetsPage } from './PetsPage';

it('shows a refused warning both in its drawer and above the record', async () => {
  const { repository } = testRepository();
  const pet = (await repository.searchPets('Aspen')).items[0]!;
  const warning = pet.warnings.find(({ active }) => active)!;
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>
        <ShopStateProvider>
          <PetsPage routePetId={pet.id} routeKey="first" startWithNewPet={false} onOpenClient={() => undefined} />
        </ShopStateProvider>
      </TolvaneProvider>
    </MemoryRouter>,
  );
  fireEvent.click(await screen.findByRole('button', { name: 'Add warning' }));
  const drawer = screen.getByRole('dialog', { name: `Add warning for ${pet.name}` });
  fireEvent.change(within(drawer).getByLabelText(/^Warning type/), { target: { value: warning.type } });
  fireEvent.click(within(drawer).getByRole('button', { name: 'Add warning' }));

  const refusal = 'That active warning is already on this pet.';
  await within(drawer).findByText(refusal);
  await waitFor(() => expect(screen.getAllByText(refusal)).toHaveLength(2));
  expect(screen.getByRole('dialog', { name: `Add warning for ${pet.name}` })).toBe(drawer);
});
