// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter, Outlet, Route, Routes } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { TolvaneProvider, useRepository } from '../repository/TolvaneProvider';
import type { ShellLayoutContext } from '../shell/shellLayoutContext';
import type { Appointment, LastImport } from '../repository/records';
import { demoSeed, testRepository } from '../test/demoRepository';
import { onDemoDay } from '../test/demoDay';
import { DashboardPage } from './DashboardPage';
import { RepositoryError } from '../repository/RepositoryError';
import { ShopStateProvider } from '../shell/ShopState';
import { StaffAccessContext, type StaffAccess } from '../shell/permissionGate';

let refreshPage = () => {};

function RefreshHandle() {
  refreshPage = useRepository().refresh;
  return null;
}

/** The page at "/" inside a stand-in for the shell's layout, for the person `access` tells when given. */
function openDashboard(repository: TolvaneRepository, openGlobalSearch = vi.fn(), access?: StaffAccess) {
  const shell: ShellLayoutContext = { openGlobalSearch };
  const page = <DashboardPage />;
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
            <Route index element={access === undefined ? page : <StaffAccessContext.Provider value={access}>{page}</StaffAccessContext.Provider>} />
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

describe('the dashboard after the window closed between an import’s backup and its run', () => {
  // Made on this computer's clock, so the sentence reads the same in every time zone.
  const backupCreatedAt = new Date(2025, 2, 12, 9, 5).toISOString();
  const notRun: LastImport = {
    importType: null,
    sourceFilename: 'customers.csv',
    importedRowCount: 0,
    completedAt: null,
    status: 'not_run',
    backupCreatedAt,
  };
  const ran: LastImport = { ...notRun, importType: 'clients', importedRowCount: 3, completedAt: backupCreatedAt, status: 'completed', backupCreatedAt: null };

  it('tells the import that was not run until the person dismisses it', async () => {
    const { repository } = testRepository();
    vi.spyOn(repository, 'getLastImport').mockResolvedValueOnce(notRun);
    const dismiss = vi.spyOn(repository, 'dismissUnstartedImport');
    openDashboard(repository);
    const notice = await screen.findByRole('region', { name: 'Import not run' });
    within(notice).getByText(
      'The import of customers.csv was not run because Tolvane closed after its backup at 3/12/2025, 9:05 AM. ' +
        'The shop is as the backup left it; run the import again.',
    );
    within(notice).getByRole('button', { name: 'Open import' });
    fireEvent.click(within(notice).getByRole('button', { name: 'Dismiss' }));
    await waitFor(() => expect(screen.queryByRole('region', { name: 'Import not run' })).toBeNull());
    expect(dismiss).toHaveBeenCalledOnce();
  });

  it('offers the dismissal only to a role that may manage the shop data, saying why', async () => {
    const { repository } = testRepository();
    vi.spyOn(repository, 'getLastImport').mockResolvedValue(notRun);
    const dismiss = vi.spyOn(repository, 'dismissUnstartedImport');
    const groomer = { staffId: 'staff-gus', displayName: 'Gus', role: 'groomer', signedInAt: backupCreatedAt, permissions: ['clients.read'] };
    openDashboard(repository, vi.fn(), { loginEnabled: true, session: groomer });
    const notice = await screen.findByRole('region', { name: 'Import not run' });
    const button = within(notice).getByRole('button', { name: 'Dismiss' });
    expect(button).toHaveProperty('disabled', true);
    expect(screen.getByText('Your role does not have the data.manage permission.').parentElement?.id).toBe(button.getAttribute('aria-describedby'));
    fireEvent.click(button);
    expect(dismiss).not.toHaveBeenCalled();
    expect(within(notice).getByRole('button', { name: 'Open import' })).toHaveProperty('disabled', false);
  });

  it('says nothing of an import that ran', async () => {
    const { repository } = testRepository();
    const lastImport = vi.spyOn(repository, 'getLastImport').mockResolvedValue(ran);
    openDashboard(repository);
    await screen.findByText('Here’s how Mossgate Grooming Co. is moving today.');
    await waitFor(() => expect(lastImport).toHaveBeenCalled());
    await act(async () => {});
    expect(screen.queryByRole('region', { name: 'Import not run' })).toBeNull();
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
