// @vitest-environment jsdom
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { renderApp, shopSettings } from '../test/renderApp';
import { RepositoryError } from '../repository/RepositoryError';

const owner = {
  id: 'staff-1',
  firstName: 'Maren',
  lastName: 'Holt',
  displayName: 'Maren',
  role: 'owner_admin',
  color: '#2c7a73',
  active: true,
  canTakeAppointments: true,
  createdAt: '2025-01-01T00:00:00.000Z',
};
const second = { ...owner, id: 'staff-2', firstName: 'Jonah', lastName: 'Reyes', displayName: 'Jonah' };

describe('the staff screen', () => {
  it('shows the load failure, not an empty team', async () => {
    renderApp({
      hash: '#/staff',
      operations: {
        listStaff: async () => {
          throw new RepositoryError('Tolvane could not open the shop database.');
        },
      },
    });
    expect((await screen.findByRole('alert')).textContent).toBe('Tolvane could not open the shop database.');
    expect(screen.queryByText('No staff members yet')).toBeNull();
  });

  it('asks the desktop for the session again after a deactivation, so the profile stops showing that member', async () => {
    let team = [owner, second];
    let signedIn: unknown = { staffId: 'staff-2', displayName: 'Jonah', role: 'owner_admin', signedInAt: '' };
    renderApp({
      hash: '#/staff',
      operations: {
        getShopSettings: async () => ({ ...shopSettings, loginEnabled: true }),
        listStaff: async () => team,
        setStaffActive: async ([id, active]) => {
          team = team.map((member) => (member.id === id ? { ...member, active: active as boolean } : member));
          // The desktop ends the sign-in of a member it deactivates.
          if (id === 'staff-2') signedIn = null;
          return team.find((member) => member.id === id);
        },
      },
      commands: { session_status: async () => signedIn },
    });
    expect((await screen.findByRole('button', { name: 'Signed in staff member' })).textContent).toContain('Jonah');
    const card = await screen.findByRole('article', { name: 'Jonah' });
    fireEvent.click(within(card).getByRole('button', { name: 'Deactivate' }));
    expect(await screen.findByText('Jonah was deactivated.')).toBeTruthy();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Sign in' })).toBeTruthy());
    expect(screen.queryByRole('button', { name: 'Signed in staff member' })).toBeNull();
  });
});

describe('regular hours', () => {
  const monday = (id: string, startsAtLocal: string, endsAtLocal: string) => ({
    id,
    staffId: 'staff-1',
    availabilityType: 'working_hours',
    weekday: 1,
    startsAtLocal,
    endsAtLocal,
  });

  async function openHours(saved: unknown[]) {
    renderApp({
      hash: '#/staff',
      operations: {
        listStaff: async () => [owner],
        listStaffAvailability: async () => [monday('late', '13:00', '18:00'), monday('early', '08:00', '12:00')],
        listScheduleBlocks: async () => [],
        saveStaffAvailability: async ([input]) => {
          saved.push(input);
          return input;
        },
      },
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Hours & time away' }));
    const dialog = screen.getByRole('dialog', { name: 'Hours & time away · Maren' });
    return within(dialog).findByLabelText('Monday end');
  }

  it('shows the row that starts earliest, and saves a time only when its field is left or Enter is pressed', async () => {
    const saved: unknown[] = [];
    const end = (await openHours(saved)) as HTMLInputElement;
    expect([screen.getByLabelText<HTMLInputElement>('Monday start').value, end.value]).toEqual(['8:00 AM', '12:00 PM']);

    fireEvent.change(end, { target: { value: '1130' } });
    expect(saved).toEqual([]);
    fireEvent.blur(end);
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(saved[0]).toEqual({ ...monday('early', '08:00', '11:30') });
    // Left again without a change: nothing more is sent.
    fireEvent.blur(end);
    fireEvent.change(end, { target: { value: '11:45 am' } });
    fireEvent.keyDown(end, { key: 'Enter' });
    await waitFor(() => expect(saved).toHaveLength(2));
    expect(saved[1]).toMatchObject({ id: 'early', endsAtLocal: '11:45' });
  });
});
