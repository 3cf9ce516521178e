// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Appointment, Staff } from '../repository/records';
import { inTimeZone } from '../test/timeZone';
import { InspectorMoveForm } from './InspectorMoveForm';

// 9:00 to 10:00 in Chicago on 12 March 2025.
const appointment = { id: 'visit-1', startsAt: '2025-03-12T14:00:00.000Z', endsAt: '2025-03-12T15:00:00.000Z', groomerId: 'staff-maya' } as Appointment;
const groomers = [{ id: 'staff-maya', displayName: 'Maya' }] as Staff[];

function submitWith(time: string, length: string, visit = appointment) {
  const onMove = vi.fn();
  const onUnreadable = vi.fn();
  render(
    <InspectorMoveForm appointment={visit} groomers={groomers} busy={false} lengthFocusRequest={0} onMove={onMove} onUnreadable={onUnreadable} />,
  );
  fireEvent.change(screen.getByLabelText('Start time'), { target: { value: time } });
  fireEvent.change(screen.getByLabelText('Length in minutes'), { target: { value: length } });
  fireEvent.click(screen.getByRole('button', { name: 'Move appointment' }));
  return { onMove, onUnreadable };
}

describe('the inspector’s move form', () => {
  inTimeZone('America/Chicago');

  it.each([
    ['an emptied start time', '', '60', 'Enter the start time as hours and minutes.'],
    ['an emptied length', '09:30', '', 'Enter the length in whole minutes, from 15 to 1,440.'],
    ['a length under a quarter hour', '09:30', '10', 'Enter the length in whole minutes, from 15 to 1,440.'],
    ['a length over a day', '09:30', '1441', 'Enter the length in whole minutes, from 15 to 1,440.'],
    ['a length in part minutes', '09:30', '60.5', 'Enter the length in whole minutes, from 15 to 1,440.'],
  ])('stops %s with its own sentence and moves nothing', (_, time, length, sentence) => {
    const { onMove, onUnreadable } = submitWith(time, length);
    expect(onUnreadable).toHaveBeenCalledWith(sentence);
    expect(onMove).not.toHaveBeenCalled();
  });

  it('moves to the typed time on the visit’s own day with the typed length', () => {
    const { onMove, onUnreadable } = submitWith('11:15', '45');
    expect(onMove).toHaveBeenCalledWith({ startsAt: '2025-03-12T16:15:00.000Z', groomerId: 'staff-maya', durationMinutes: 45 });
    expect(onUnreadable).not.toHaveBeenCalled();
  });

  it('says the clock skips the hour of the spring change, rather than moving the visit an hour on', () => {
    // 1:00 to 2:00 AM on 9 March 2025, the night the clock jumps from 2:00 to 3:00.
    const night = { ...appointment, startsAt: '2025-03-09T07:00:00.000Z', endsAt: '2025-03-09T08:00:00.000Z' };
    const { onMove, onUnreadable } = submitWith('02:30', '60', night);
    expect(onUnreadable).toHaveBeenCalledWith(
      'The clock skips from 2:00 AM to 3:00 AM on March 9, 2025, so 2:30 AM does not happen that day. Choose another time.',
    );
    expect(onMove).not.toHaveBeenCalled();
  });
});
