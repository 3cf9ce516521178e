import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { renderApp, shopSettings } from '../test/renderApp';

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
          throw new Error('Tolvane could not open the shop database.');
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
    const card = screen.getByRole('article', { name: 'Jonah' });
    fireEvent.click(within(card).getByRole('button', { name: 'Deactivate' }));
    expect(await screen.findByText('Jonah was deactivated.')).toBeTruthy();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Sign in' })).toBeTruthy());
    expect(screen.queryByRole('button', { name: 'Signed in staff member' })).toBeNull();
  });
});
