// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { RepositoryError } from '../../repository/RepositoryError';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { testRepository } from '../../test/demoRepository';
import { BlockTimeDialog } from './BlockTimeDialog';

const groomers = [
  { id: 'staff-maya', displayName: 'Maya' },
  { id: 'staff-theo', displayName: 'Theo' },
];

function renderDialog() {
  const { repository } = testRepository();
  const onSaved = vi.fn();
  const onClose = vi.fn();
  render(
    <TolvaneProvider repository={repository}>
      <BlockTimeDialog groomers={groomers} onSaved={onSaved} onClose={onClose} />
    </TolvaneProvider>,
  );
  const dialog = screen.getByRole('dialog', { name: 'Add blocked time' });
  const field = (name: string | RegExp) => within(dialog).getByLabelText<HTMLInputElement | HTMLSelectElement>(name);
  const set = (name: string | RegExp, value: string) => fireEvent.change(field(name), { target: { value } });
  /** Types a moment into "From" or "Until" the way staff do. */
  const setWhen = (name: 'From' | 'Until', date: string, time: string) => {
    set(`${name} date`, date);
    set(`${name} time`, time);
  };
  const submit = () => fireEvent.click(within(dialog).getByRole('button', { name: 'Block time' }));
  return { repository, onSaved, onClose, dialog, field, set, setWhen, submit };
}

describe('BlockTimeDialog', () => {
  it('is named after the toolbar button that opens it, under its own title', () => {
    const { dialog } = renderDialog();
    expect(within(dialog).getByRole('heading', { level: 2 }).textContent).toBe('Block time on the schedule');
    expect(screen.queryByRole('dialog', { name: 'Block time on the schedule' })).toBeNull();
  });

  it('locks "Applies to" on the whole shop for a closure and stores it untitled as "Shop closed"', async () => {
    const { repository, onSaved, field, set, setWhen, submit } = renderDialog();
    const create = vi.spyOn(repository, 'createScheduleBlock');
    set('Applies to', 'staff-theo');
    set('Type', 'shop_closure');
    expect(field('Applies to')).toHaveProperty('disabled', true);
    expect(field('Applies to')).toHaveProperty('value', '');
    expect((field('Applies to') as HTMLSelectElement).selectedOptions[0]?.textContent).toBe('Whole shop');
    setWhen('From', '03/14/2025', '8am');
    setWhen('Until', '03142025', '6:00 PM');
    submit();

    await waitFor(() => expect(onSaved).toHaveBeenCalledWith('Blocked time added to the schedule.'));
    const sent = create.mock.calls[0]![0];
    expect(sent).not.toHaveProperty('staffId');
    expect(sent).toMatchObject({ blockType: 'shop_closure', title: 'Shop closed' });
    const stored = await repository.listScheduleBlocks(sent.startsAt, sent.endsAt);
    expect(stored.map(({ title, blockType }) => [title, blockType])).toEqual([['Shop closed', 'shop_closure']]);
  });

  it('shows the repository refusal in the dialog and lets the user correct it', async () => {
    const { onSaved, dialog, set, setWhen, submit } = renderDialog();
    set('Applies to', 'staff-maya');
    set('Type', 'sick');
    setWhen('From', '3/12/2025', '12pm');
    setWhen('Until', '3/12/2025', '1100');
    submit();

    expect((await within(dialog).findByRole('alert')).textContent).toBe('Block end time must be after its start time.');
    expect(onSaved).not.toHaveBeenCalled();
    expect(within(dialog).getByRole('button', { name: 'Block time' })).toHaveProperty('disabled', false);

    set('Until time', '3 pm');
    submit();
    await waitFor(() => expect(onSaved).toHaveBeenCalledTimes(1));
  });

  it('words a failure without a message with its own sentence, and stays shut while saving', async () => {
    const { repository, onClose, dialog, submit } = renderDialog();
    let fail: (reason: unknown) => void = () => {};
    vi.spyOn(repository, 'createScheduleBlock').mockReturnValue(new Promise((_, reject) => (fail = reject)));
    submit();

    const saving = await within(dialog).findByRole('button', { name: 'Saving…' });
    expect(saving).toHaveProperty('disabled', true);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();

    fail(new RepositoryError(''));
    expect((await within(dialog).findByRole('alert')).textContent).toBe('Tolvane could not save that block.');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
