// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { expect, it } from 'vitest';
import type { Appointment, Staff } from '../repository/records';
import { GroomerLane } from './GroomerLane';
import type { ScheduleItem } from './loadScheduleRange';

const groomer = { id: 'staff-1', displayName: 'Avery', color: '#2a9d8f' } as Staff;

function visit(id: string, petName: string, startsAt: string, endsAt: string): ScheduleItem {
  const appointment = { id, startsAt, endsAt, status: 'scheduled', services: [], groomerId: groomer.id } as unknown as Appointment;
  return { appointment, pet: { name: petName, warnings: [] } as never, client: { firstName: 'Ada', lastName: 'Moss' } as never };
}

/** Avery's lane over the whole of 12 March 2025, holding `items`. */
function renderLane(items: ScheduleItem[]) {
  const noop = () => undefined;
  render(
    <GroomerLane
      groomer={groomer}
      items={items}
      blocks={[]}
      window={{ day: new Date(2025, 2, 12), firstHour: 0, endHour: 24 }}
      onSelect={noop}
      onResize={noop}
      onDrop={noop}
      onBookAt={noop}
    />,
  );
}

it('lays visits that share time side by side and gives a visit alone the whole lane', () => {
  renderLane([
    visit('a', 'Biscuit', '2025-03-12T15:00:00.000Z', '2025-03-12T16:30:00.000Z'),
    visit('b', 'Nova', '2025-03-12T15:30:00.000Z', '2025-03-12T16:00:00.000Z'),
    visit('c', 'Otis', '2025-03-12T18:00:00.000Z', '2025-03-12T19:00:00.000Z'),
  ]);
  // The share of the lane's inner width before the card and across it.
  const shareOf = (pet: string) => {
    const card = screen.getByRole('button', { name: new RegExp(` ${pet}, `) }).parentElement!;
    const share = (length: string) => Number(/([\d.]+) \* \(100% - 9px\)/.exec(length)?.[1] ?? Number.NaN);
    return { before: share(card.style.left), across: share(card.style.width) };
  };
  expect(shareOf('Biscuit')).toEqual({ before: 0, across: 0.5 });
  expect(shareOf('Nova')).toEqual({ before: 0.5, across: 0.5 });
  expect(shareOf('Otis')).toEqual({ before: 0, across: 1 });
  expect(screen.getByText('3 appointments')).toBeTruthy();
});

it('counts a lane of one visit in the singular', () => {
  renderLane([visit('a', 'Biscuit', '2025-03-12T15:00:00.000Z', '2025-03-12T16:30:00.000Z')]);
  expect(screen.getByText('1 appointment')).toBeTruthy();
});
