// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../../repository/TolvaneProvider';
import { testRepository } from '../../test/demoRepository';
import { RebookingPanel } from './RebookingPanel';

it.each([
  ['a visit count over the series limit', '', '61', 'Enter from 1 to 60 future visits.'],
  ['an emptied visit count', '', '', 'Enter from 1 to 60 future visits.'],
  ['a typed interval beyond a year', '53', '6', 'Enter the interval as whole weeks, from 1 to 52.'],
])('stops a series with %s in its own sentence and books nothing', async (_, interval, count, sentence) => {
  const { repository } = testRepository();
  const source = (await repository.listAppointments({ statuses: ['completed'] })).items[0]!;
  const groomers = (await repository.listStaff()).filter((member) => member.active && member.canTakeAppointments);
  const createRecurrence = vi.spyOn(repository, 'createRecurrence');
  render(
    <TolvaneProvider repository={repository}>
      <RebookingPanel sourceAppointmentId={source.id} groomers={groomers} />
    </TolvaneProvider>,
  );
  const panel = await screen.findByRole('region', { name: 'Book next appointment' });
  fireEvent.click(within(panel).getByRole('button', { name: /Recurring series/ }));
  fireEvent.change(within(panel).getByLabelText('Custom interval in weeks'), { target: { value: interval } });
  fireEvent.change(within(panel).getByLabelText('Number of future visits'), { target: { value: count } });
  fireEvent.click(within(panel).getByRole('button', { name: /^Book .*appointments$/ }));

  expect((await within(panel).findByRole('alert')).textContent).toBe(sentence);
  expect(createRecurrence).not.toHaveBeenCalled();
});
