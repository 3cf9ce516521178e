// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { TolvaneRepository } from '../../repository/RepositoryClient';
import { RepositoryError } from '../../repository/RepositoryError';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { testRepository } from '../../test/demoRepository';
import { WaitlistDrawer } from './WaitlistDrawer';
import { clientFullName } from '../../helpers/clientName';

const emptyText = 'No pets are waiting. Add waitlist entries from the client record to track demand for open slots.';

/** Two pets of the demo shop on the waitlist: one without a preferred groomer, one preferring the second groomer. */
async function waitlistShop() {
  const { repository } = testRepository();
  const staff = await repository.listStaff();
  const groomers = staff.filter((member) => member.canTakeAppointments).slice(0, 2);
  const [service] = (await repository.listServices()).items;
  const petOf = async (petId: string) => {
    const pet = (await repository.getPet(petId))!;
    const owner = (await repository.getClient(pet.clientId))!;
    return { pet, ownerName: clientFullName(owner) };
  };
  const first = await petOf('pet-01');
  const second = await petOf('pet-05');
  const add = (petId: string, clientId: string, change: { priority: number; preferredGroomerId?: string }) =>
    repository.addWaitlistEntry({ clientId, petId, serviceIds: [service!.id], ...change });
  const unassigned = await add(first.pet.id, first.pet.clientId, { priority: 3 });
  const preferring = await add(second.pet.id, second.pet.clientId, { priority: 3, preferredGroomerId: groomers[1]!.id });
  await repository.updateWaitlistEntry(preferring.id, { contacted: true });
  return { repository, groomers, first, second, unassigned, preferring };
}

/** The drawer opened from a focused toolbar button, as the schedule opens it. */
function WaitlistHost({ groomers }: { groomers: { id: string; displayName: string }[] }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open waitlist
      </button>
      {open && <WaitlistDrawer groomers={groomers} onClose={() => setOpen(false)} />}
    </>
  );
}

function renderDrawer(repository: TolvaneRepository, groomers: { id: string; displayName: string }[] = []) {
  render(
    <TolvaneProvider repository={repository}>
      <WaitlistHost groomers={groomers} />
    </TolvaneProvider>,
  );
  const opener = screen.getByRole('button', { name: 'Open waitlist' });
  opener.focus();
  fireEvent.click(opener);
  return screen.getByRole('dialog', { name: 'Waitlist' });
}

const rowOf = (dialog: HTMLElement, petName: string) => within(dialog).getByRole('listitem', { name: petName });

describe('WaitlistDrawer', () => {
  it('lists waiting before contacted at equal priority, and books an entry only once a groomer is chosen', async () => {
    const { repository, groomers, first, second, unassigned } = await waitlistShop();
    const dialog = renderDrawer(repository, groomers);

    const list = await within(dialog).findByRole('list', { name: 'Waiting pets' });
    await within(list).findByText(first.pet.name);
    expect(within(list).getAllByRole('listitem').map((row) => row.querySelector('strong')?.textContent)).toEqual([
      first.pet.name,
      second.pet.name,
    ]);
    expect(within(rowOf(dialog, first.pet.name)).getByText(`${first.ownerName} · priority 3`)).toBeTruthy();
    expect(within(rowOf(dialog, second.pet.name)).getByText('Contacted')).toBeTruthy();

    fireEvent.click(within(rowOf(dialog, first.pet.name)).getByRole('button', { name: 'Book' }));
    within(dialog).getByRole('heading', { name: `Book ${first.pet.name} for ${first.ownerName}` });
    const groomer = within(dialog).getByRole<HTMLSelectElement>('combobox', { name: /^Groomer/ });
    expect(groomer.value).toBe('');
    expect(within(groomer).queryByRole('option', { name: 'Preferred groomer (if available)' })).toBeNull();
    const book = vi.spyOn(repository, 'bookFromWaitlist');
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Visit date' }), { target: { value: '3/13/2025' } });
    fireEvent.change(within(dialog).getByRole('textbox', { name: 'Visit time' }), { target: { value: '9am' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Book from waitlist' }));
    expect((await within(dialog).findByRole('alert')).textContent).toBe('Choose the groomer whose lane this visit goes in.');
    expect(book).not.toHaveBeenCalled();

    fireEvent.change(groomer, { target: { value: groomers[0]!.id } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Book from waitlist' }));
    await within(dialog).findByText(new RegExp(`^${first.pet.name} booked for Mar 13, `));
    expect(book.mock.calls[0]![0]).toMatchObject({ entryId: unassigned.id, groomerId: groomers[0]!.id });
    const [appointment] = (await repository.listAppointments({ petId: first.pet.id, startsFrom: '2025-03-13T00:00:00.000Z' }))
      .items;
    expect(appointment).toMatchObject({ groomerId: groomers[0]!.id, source: 'waitlist' });
    await waitFor(() => expect(within(dialog).queryByRole('listitem', { name: first.pet.name })).toBeNull());
  });

  it('starts the groomer on the preferred lane, marks an entry contacted and removes one only after confirming', async () => {
    const { repository, groomers, first, second, unassigned, preferring } = await waitlistShop();
    const dialog = renderDrawer(repository, groomers);
    await within(dialog).findByText(first.pet.name);

    fireEvent.click(within(rowOf(dialog, second.pet.name)).getByRole('button', { name: 'Book' }));
    expect(within(dialog).getByRole<HTMLSelectElement>('combobox', { name: /^Groomer/ }).value).toBe(groomers[1]!.id);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Back to list' }));

    expect(within(rowOf(dialog, second.pet.name)).queryByRole('button', { name: 'Mark contacted' })).toBeNull();
    fireEvent.click(within(rowOf(dialog, first.pet.name)).getByRole('button', { name: 'Mark contacted' }));
    await within(dialog).findByText(`${first.pet.name} marked contacted.`);
    await within(rowOf(dialog, first.pet.name)).findByText('Contacted');

    fireEvent.click(within(rowOf(dialog, second.pet.name)).getByRole('button', { name: 'Remove from waitlist' }));
    const card = screen.getByRole('dialog', { name: 'Remove from waitlist?' });
    const keep = within(card).getByRole('button', { name: 'Keep on waitlist' });
    expect(screen.queryByRole('dialog', { name: 'Waitlist' })).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(keep));
    fireEvent.click(keep);
    const reopened = await screen.findByRole('dialog', { name: 'Waitlist' });
    expect((await repository.listWaitlistEntries('contacted')).map(({ id }) => id)).toContain(preferring.id);

    fireEvent.click(within(rowOf(reopened, second.pet.name)).getByRole('button', { name: 'Remove from waitlist' }));
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Remove from waitlist?' })).getByRole('button', { name: 'Remove from waitlist' }));
    const after = await screen.findByRole('dialog', { name: 'Waitlist' });
    await within(after).findByText(`${second.pet.name} removed from the waitlist.`);
    await waitFor(() => expect(within(after).queryByRole('listitem', { name: second.pet.name })).toBeNull());
    expect((await repository.listWaitlistEntries('cancelled')).map(({ id }) => id)).toEqual([preferring.id]);
    expect((await repository.listWaitlistEntries('contacted')).map(({ id }) => id)).toEqual([unassigned.id]);

    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Open waitlist' }));
  });

  it('shows the empty text, or the failed load in its place', async () => {
    const { repository } = testRepository();
    const emptyDrawer = renderDrawer(repository);
    await within(emptyDrawer).findByText(emptyText);
    cleanup();

    vi.spyOn(repository, 'listWaitlistEntries').mockRejectedValue(new RepositoryError('The database is locked.'));
    const failed = renderDrawer(repository);
    expect((await within(failed).findByRole('alert')).textContent).toBe('The database is locked.');
    expect(within(failed).queryByText(emptyText)).toBeNull();
  });
});
