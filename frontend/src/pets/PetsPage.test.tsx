// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { expect, it } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { ShopStateProvider } from '../shell/ShopState';
import { PetsPage } from './PetsPage';
import { SentenceError } from '../helpers/failureSentence';

async function renderPetRecord(petName: string, adjust: (repository: ReturnType<typeof testRepository>['repository']) => void = () => undefined) {
  const { repository } = testRepository();
  adjust(repository);
  const pet = (await repository.searchPets(petName)).items[0]!;
  render(
    <MemoryRouter>
      <TolvaneProvider repository={repository}>
        <ShopStateProvider>
          <PetsPage routePetId={pet.id} routeKey="first" startWithNewPet={false} onOpenClient={() => undefined} />
        </ShopStateProvider>
      </TolvaneProvider>
    </MemoryRouter>,
  );
  return pet;
}

it('forgets a refused photo once its drawer is cancelled, in the record and in the next drawer', async () => {
  const refusal = 'Attachments must be 25 MB or smaller.';
  const pet = await renderPetRecord('Aspen', (repository) => {
    repository.addPetPhoto = async () => {
      throw new SentenceError(refusal);
    };
  });
  fireEvent.click(await screen.findByRole('button', { name: 'Add photo' }));
  const drawer = screen.getByRole('dialog', { name: `Add photo for ${pet.name}` });
  fireEvent.change(within(drawer).getByLabelText(/^Relative photo path/), { target: { value: 'photos/huge.jpg' } });
  fireEvent.click(within(drawer).getByRole('button', { name: 'Add photo' }));
  await waitFor(() => expect(screen.getAllByText(refusal)).toHaveLength(2));

  fireEvent.click(within(drawer).getByRole('button', { name: 'Cancel' }));
  await waitFor(() => expect(screen.queryByRole('dialog', { name: `Add photo for ${pet.name}` })).toBeNull());
  expect(screen.queryByText(refusal)).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Add photo' }));
  screen.getByRole('dialog', { name: `Add photo for ${pet.name}` });
  expect(screen.queryByText(refusal)).toBeNull();
});

it('shows a refused warning both in its drawer and above the record', async () => {
  const pet = await renderPetRecord('Aspen');
  const warning = pet.warnings.find(({ active }) => active)!;
  fireEvent.click(await screen.findByRole('button', { name: 'Add warning' }));
  const drawer = screen.getByRole('dialog', { name: `Add warning for ${pet.name}` });
  fireEvent.change(within(drawer).getByLabelText(/^Warning type/), { target: { value: warning.type } });
  fireEvent.click(within(drawer).getByRole('button', { name: 'Add warning' }));

  const refusal = 'That active warning is already on this pet.';
  await within(drawer).findByText(refusal);
  await waitFor(() => expect(screen.getAllByText(refusal)).toHaveLength(2));
  expect(screen.getByRole('dialog', { name: `Add warning for ${pet.name}` })).toBe(drawer);
});
