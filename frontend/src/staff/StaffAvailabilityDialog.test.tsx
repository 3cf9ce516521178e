// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { StaffAvailabilityDialog } from './StaffAvailabilityDialog';

async function openDialog() {
  const { repository } = testRepository();
  const [member] = await repository.listStaff();
  render(
    <TolvaneProvider repository={repository}>
      <StaffAvailabilityDialog member={member!} onClose={vi.fn()} />
    </TolvaneProvider>,
  );
  const dialog = screen.getByRole('dialog', { name: `Hours & time away · ${member!.displayName}` });
  const mondayRows = async () =>
    (await repository.listStaffAvailability(member!.id)).filter((row) => row.weekday === 1 && row.availabilityType === 'working_hours');
  // The rows start with Sunday, so Monday's is the second.
  const mondayRow = () => within(dialog).getAllByRole('listitem')[1]!;
  await waitFor(() => expect(within(mondayRow()).getByRole('button', { name: 'Add hours' })).toBeTruthy());
  return { repository, member: member!, dialog, mondayRows, mondayRow };
}

describe('the regular hours of the availability dialog', () => {
  it('stores one row for a double press on "Add hours", and clears it with one delete', async () => {
    const { repository, mondayRows, mondayRow } = await openDialog();
    const remove = vi.spyOn(repository, 'deleteStaffAvailability');
    const add = within(mondayRow()).getByRole('button', { name: 'Add hours' });
    fireEvent.click(add);
    fireEvent.click(add);
    await waitFor(() => expect(within(mondayRow()).getByRole('button', { name: 'Clear' })).toBeTruthy());
    expect((await mondayRows()).map(({ startsAtLocal, endsAtLocal }) => [startsAtLocal, endsAtLocal])).toEqual([['08:00', '17:00']]);

    const clear = within(mondayRow()).getByRole('button', { name: 'Clear' });
    fireEvent.click(clear);
    fireEvent.click(clear);
    await waitFor(() => expect(within(mondayRow()).getByRole('button', { name: 'Add hours' })).toBeTruthy());
    expect(await mondayRows()).toEqual([]);
    expect(remove).toHaveBeenCalledTimes(1);
  });

  it('keeps "Add hours" held after its write until the reload shows the stored row', async () => {
    const { repository, member, mondayRows, mondayRow } = await openDialog();
    // The reload after the write waits until the test lets it through.
    let letReloadThrough: () => void = () => {};
    const reloaded = new Promise<void>((resolve) => {
      letReloadThrough = resolve;
    });
    const list = repository.listStaffAvailability.bind(repository);
    vi.spyOn(repository, 'listStaffAvailability').mockImplementation(async (staffId) => {
      await reloaded;
      return list(staffId);
    });

    fireEvent.click(within(mondayRow()).getByRole('button', { name: 'Add hours' }));
    await waitFor(async () => expect(await list(member.id)).toHaveLength(1));
    const add = within(mondayRow()).getByRole<HTMLButtonElement>('button', { name: 'Add hours' });
    expect(add.disabled).toBe(true);
    fireEvent.click(add);

    letReloadThrough();
    await waitFor(() => expect(within(mondayRow()).getByRole('button', { name: 'Clear' })).toBeTruthy());
    expect(await mondayRows()).toHaveLength(1);
  });

  it('lets "Add hours" be pressed again after a refusal', async () => {
    const { repository, dialog, mondayRows, mondayRow } = await openDialog();
    const save = repository.saveStaffAvailability.bind(repository);
    vi.spyOn(repository, 'saveStaffAvailability')
      .mockRejectedValueOnce(new Error('Tolvane could not save that change.'))
      .mockImplementation(save);

    fireEvent.click(within(mondayRow()).getByRole('button', { name: 'Add hours' }));
    expect((await within(dialog).findByRole('alert')).textContent).toBe('Tolvane could not save that change.');
    const add = within(mondayRow()).getByRole<HTMLButtonElement>('button', { name: 'Add hours' });
    expect(add.disabled).toBe(false);
    fireEvent.click(add);
    await waitFor(() => expect(within(mondayRow()).getByRole('button', { name: 'Clear' })).toBeTruthy());
    expect(await mondayRows()).toHaveLength(1);
  });
});

describe('time away in the availability dialog', () => {
  it('stores an untitled entry under its type and says "Time away" was added', async () => {
    const { repository, member, dialog } = await openDialog();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Add time away' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save block' }));
    expect((await within(dialog).findByText(/was added to the schedule/)).textContent).toBe(
      'Time away was added to the schedule.',
    );
    const blocks = await repository.listScheduleBlocks('2000-01-01T00:00:00.000Z', '2100-01-01T00:00:00.000Z', member.id);
    expect(blocks.map(({ title }) => title)).toEqual(['Vacation']);
  });
});
