// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { DemoRepository } from '../repository/demo';
import type { Pet } from '../repository/records';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { PetDetail } from './PetDetail';
import { PetForm } from './PetForm';

const petId = 'pet-13';
/** What 8440 g reads as: 18.607… lb, not a hundredth anyone typed. */
const poundsOf8440Grams = 8440 / 453.59237;

/** The pet form over the demo shop for one stored pet, its lists loaded. */
async function openForm(repository: DemoRepository) {
  const pet = (await repository.getPet(petId))!;
  const saved = vi.fn<(pet: Pet) => void>();
  render(
    <TolvaneProvider repository={repository}>
      <PetForm pet={pet} onSaved={saved} onCancel={() => undefined} />
    </TolvaneProvider>,
  );
  await waitFor(() => expect((screen.getByRole('combobox', { name: /Owner/ }) as HTMLInputElement).value).not.toBe(''));
  const save = () => fireEvent.click(screen.getByRole('button', { name: 'Save pet' }));
  return { pet, saved, save };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement & HTMLSelectElement;

describe('the pet form over a stored pet', () => {
  it('shows a weight read from grams as typed, and a save without a change keeps it exactly', async () => {
    const { repository } = testRepository();
    await repository.updatePet(petId, { weightLbs: poundsOf8440Grams });
    const { saved, save } = await openForm(repository);
    expect(field('Weight (lb)').value).toBe('18.61');
    save();
    await waitFor(() => expect(saved).toHaveBeenCalled());
    expect((await repository.getPet(petId))!.weightLbs).toBe(poundsOf8440Grams);
  });

  it('shows the stored typical service after it was switched off, and a save keeps it', async () => {
    const { repository } = testRepository();
    const stored = (await repository.getPet(petId))!.typicalServiceId!;
    const service = await repository.deactivateService(stored);
    const { saved, save } = await openForm(repository);
    await waitFor(() => expect(field('Typical service').value).toBe(stored));
    expect(field('Typical service').selectedOptions[0]!.textContent).toBe(`${service.name} (inactive)`);
    save();
    await waitFor(() => expect(saved).toHaveBeenCalled());
    expect((await repository.getPet(petId))!.typicalServiceId).toBe(stored);
  });

  it.each([
    ['a new expiration typed without a vaccine', { vaccineInformation: null, vaccineExpiration: null }, ''],
    ['the vaccine cleared beside its expiration', { vaccineInformation: 'Rabies', vaccineExpiration: '2026-01-31' }, '01/31/2026'],
  ])('refuses %s with a sentence on the field and keeps what is stored', async (_, recorded, keptExpiration) => {
    const { repository } = testRepository();
    await repository.updatePet(petId, recorded);
    const before = await repository.getPet(petId);
    const { saved, save } = await openForm(repository);
    fireEvent.change(field('Vaccine information'), { target: { value: '  ' } });
    expect(field('Vaccine expiration').value).toBe(keptExpiration);
    if (keptExpiration === '') fireEvent.change(field('Vaccine expiration'), { target: { value: '02/28/2027' } });
    save();
    const sentence = await screen.findByText('Enter the vaccine this expiration belongs to.');
    expect(field('Vaccine expiration').getAttribute('aria-describedby')).toBe(sentence.id);
    expect(saved).not.toHaveBeenCalled();
    expect(await repository.getPet(petId)).toEqual(before);
  });

  it('clears an expiration emptied on the form and keeps its vaccine', async () => {
    const { repository } = testRepository();
    await repository.updatePet(petId, { vaccineInformation: 'Rabies', vaccineExpiration: '2026-01-31' });
    const { saved, save } = await openForm(repository);
    fireEvent.change(field('Vaccine expiration'), { target: { value: '' } });
    save();
    await waitFor(() => expect(saved).toHaveBeenCalled());
    const pet = (await repository.getPet(petId))!;
    expect(pet.vaccineInformation).toBe('Rabies');
    expect(pet).not.toHaveProperty('vaccineExpiration');
  });
});

it('shows a weight read from grams on the record as typed', async () => {
  const { repository } = testRepository();
  const pet = await repository.updatePet(petId, { weightLbs: poundsOf8440Grams });
  render(
    <PetDetail
      record={{ pet, grooms: [] }}
      busy={false}
      actions={{
        onOpenOwner: vi.fn(),
        onEdit: vi.fn(),
        onArchive: vi.fn(),
        onAddWarning: vi.fn(),
        onClearWarning: vi.fn(),
        onAddPhoto: vi.fn(),
        onMakePrimary: vi.fn(),
      }}
    />,
  );
  expect(screen.getByText('18.61 lb')).toBeTruthy();
});

it('gives the focus back to the owner box once an owner is chosen, so the next Tab carries on through the form', async () => {
  const { repository } = testRepository();
  render(
    <TolvaneProvider repository={repository}>
      <PetForm onSaved={vi.fn()} onCancel={() => undefined} />
    </TolvaneProvider>,
  );
  const owner = screen.getByRole('combobox', { name: /Owner/ });
  fireEvent.change(owner, { target: { value: 'Greta' } });
  const option = await screen.findByRole('option', { name: /Greta Lindholm/ });
  option.focus();
  fireEvent.keyDown(option, { key: 'Enter' });
  await waitFor(() => expect(screen.queryByRole('listbox', { name: 'Matching owners' })).toBeNull());
  expect((owner as HTMLInputElement).value).toBe('Greta Lindholm');
  expect(document.activeElement).toBe(owner);
});

it('moves through the owner results with Down and Up and picks the highlighted one with Enter, without saving', async () => {
  const { repository } = testRepository();
  const saved = vi.fn();
  render(
    <TolvaneProvider repository={repository}>
      <PetForm onSaved={saved} onCancel={() => undefined} />
    </TolvaneProvider>,
  );
  const owner = screen.getByRole('combobox', { name: /Owner/ }) as HTMLInputElement;
  fireEvent.change(owner, { target: { value: 'a' } });
  const owners = () => within(screen.getByRole('listbox', { name: 'Matching owners' }));
  await waitFor(() => expect(owners().getAllByRole('option').length).toBeGreaterThan(2));
  const highlighted = () => owners().getByRole('option', { selected: true });
  const first = highlighted();
  expect(owner.getAttribute('aria-activedescendant')).toBe(first.id);

  fireEvent.keyDown(owner, { key: 'ArrowDown' });
  fireEvent.keyDown(owner, { key: 'ArrowDown' });
  fireEvent.keyDown(owner, { key: 'ArrowUp' });
  const second = highlighted();
  expect(second).toBe(owners().getAllByRole('option')[1]);
  expect(owner.getAttribute('aria-activedescendant')).toBe(second.id);
  const name = second.querySelector('span')!.textContent;

  fireEvent.keyDown(owner, { key: 'Enter' });
  await waitFor(() => expect(screen.queryByRole('listbox', { name: 'Matching owners' })).toBeNull());
  expect(owner.value).toBe(name);
  expect(document.activeElement).toBe(owner);
  expect(saved).not.toHaveBeenCalled();
});
