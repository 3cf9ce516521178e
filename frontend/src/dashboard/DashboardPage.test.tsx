// @vitest-environment jsdom
import { act, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Outlet, Route, Routes } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { TolvaneProvider, useRepository } from '../repository/TolvaneProvider';
import type { ShellLayoutContext } from '../shell/shellLayoutContext';
import type { Appointment } from '../repository/records';
import { demoSeed, testRepository } from '../test/demoRepository';
import { onDemoDay } from '../test/demoDay';
import { DashboardPage } from './DashboardPage';
import { RepositoryError } from '../repository/RepositoryError';
import { ShopStateProvider } from '../shell/ShopState';

let refreshPage = () => {};

function RefreshHandle() {
  refreshPage = useRepository().refresh;
  return null;
}

/** The page at "/" inside a stand-in for the shell's layout. */
function openDashboard(repository: TolvaneRepository, openGlobalSearch = vi.fn()) {
  const shell: ShellLayoutContext = { openGlobalSearch };
  render(
    <TolvaneProvider repository={repository}>
      <RefreshHandle />
      <MemoryRouter>
        <Routes>
          <Route
            element={
              <ShopStateProvider>
                <Outlet context={shell} />
              </ShopStateProvider>
            }
          >
            <Route index element={<DashboardPage />} />
          </Route>
        </Routes>
      </MemoryRouter>
    </TolvaneProvider>,
  );
  return openGlobalSearch;
}

describe('DashboardPage', () => {
  it('says it is loading, shows the day, and loads it again after a refresh', async () => {
    const { repository } = testRepository();
    const openGlobalSearch = openDashboard(repository);
    expect(await screen.findByText('Loading today’s shop activity…')).toBeTruthy();
    expect(await screen.findByText('Here’s how Mossgate Grooming Co. is moving today.')).toBeTruthy();

    await repository.updateShopSettings({ shopName: 'Mossgate Grooming & Spa' });
    act(() => refreshPage());
    expect(await screen.findByText('Here’s how Mossgate Grooming & Spa is moving today.')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Search' }));
    expect(openGlobalSearch).toHaveBeenCalledOnce();
  });

  it.each([
    ['the load’s own sentence', new RepositoryError('Tolvane could not read the shop settings.'), 'Tolvane could not read the shop settings.'],
    ['its own sentence when the load has none', new RepositoryError(''), 'Tolvane could not load today’s dashboard.'],
    ['its own sentence for a JavaScript error', new TypeError("Cannot read properties of undefined (reading 'items')"), 'Tolvane could not load today’s dashboard.'],
  ])('shows %s in place of the page', async (_case, failure, shown) => {
    const { repository } = testRepository();
    vi.spyOn(repository, 'listTransactions').mockRejectedValue(failure);
    openDashboard(repository);
    expect((await screen.findByRole('alert')).textContent).toBe(shown);
    expect(screen.queryByRole('heading', { level: 1 })).toBeNull();
  });
});

describe('the dashboard on a busy morning', () => {
  onDemoDay();

  it('counts every visit still to come in while its list shows the first six', async () => {
    // The demo morning expects four more visits; five more scheduled copies make nine.
    const seed = demoSeed((seed) => {
      const template = seed.appointments.find((visit) => visit.id === 'appointment-today-06')!;
      for (let n = 1; n <= 5; n += 1) {
        const id = `appointment-extra-${n}`;
        const copy: Appointment = {
          ...template,
          id,
          services: template.services.map((line) => ({ ...line, id: `${id}-${line.id}`, appointmentId: id })),
        };
        seed.appointments.push(copy);
      }
    });
    openDashboard(testRepository(seed).repository);
    const appointments = await screen.findByRole('group', { name: 'Appointments' });
    expect(appointments.textContent).toBe('Appointments159 upcoming arrivals');
    const upcoming = screen.getByRole('table', { name: 'Upcoming appointments' });
    expect(upcoming.querySelectorAll('.appointment-row')).toHaveLength(6);
  });
});
