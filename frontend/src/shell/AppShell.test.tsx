// @vitest-environment jsdom
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { renderApp, shopSettings } from '../test/renderApp';
import { screenTitle } from './sidebarEntries';

afterEach(() => {
  window.localStorage.clear();
  delete document.documentElement.dataset.theme;
  document.documentElement.style.colorScheme = '';
});

async function shell(options: Parameters<typeof renderApp>[0] = {}) {
  const rendered = renderApp(options);
  await screen.findByRole('complementary', { name: 'Primary' });
  return rendered;
}

const topBarTitle = () => document.querySelector('.topbar__title')?.textContent;
const activeLinks = () => [...document.querySelectorAll('.sidebar-link--active')].map((link) => link.textContent);

describe('screenTitle', () => {
  it.each([
    ['/', 'Dashboard'],
    ['/clients/0a1b', 'Clients'],
    ['/settings/imports', 'Settings'],
    ['/support', 'Help'],
    ['/check-in', 'Check-in'],
    ['/no-such-screen', 'Tolvane'],
  ])('%s is titled %s', (pathname, title) => {
    expect(screenTitle(pathname)).toBe(title);
  });
});

describe('routes and navigation', () => {
  it('opens a client record under Clients with the Clients link active', async () => {
    await shell({ hash: '#/clients/0a1b' });
    expect(topBarTitle()).toBe('Clients');
    expect(activeLinks()).toEqual(['Clients']);
    // The screen is fetched on first use, which a busy machine may take seconds over.
    expect((await screen.findByRole('heading', { level: 1 })).textContent).toBe('Clients');
  });

  it('navigates through the sidebar, with the Dashboard active on "/" only', async () => {
    await shell();
    expect(activeLinks()).toEqual(['Dashboard']);
    fireEvent.click(screen.getByRole('link', { name: 'Schedule' }));
    expect(window.location.hash).toBe('#/schedule');
    // The schedule is fetched on first use; the old screen stays until it has arrived.
    await waitFor(() => expect(activeLinks()).toEqual(['Schedule']));
    expect(topBarTitle()).toBe('Schedule');
  });

  it('replaces an unknown address by the Dashboard without a history entry', async () => {
    window.location.hash = '#/';
    const entries = window.history.length;
    await shell({ hash: '#/no/such/place' });
    expect(window.location.hash).toBe('#/');
    expect(topBarTitle()).toBe('Dashboard');
    // One entry for the test setting the address; the redirect adds none.
    expect(window.history.length).toBe(entries + 1);
  });

  it('links help to the shortcuts panel of the settings', async () => {
    await shell();
    expect(screen.getByRole('link', { name: 'Help & shortcuts' }).getAttribute('href')).toBe('#/settings?panel=shortcuts');
  });
});

describe('top bar', () => {
  it('shows the shop name, and the demo marker only in demo mode', async () => {
    await shell();
    const shopName = await screen.findByText('Bubbles & Bows');
    expect(shopName.classList.contains('topbar__context')).toBe(true);
    expect(shopName.title).toBe('Bubbles & Bows');
    expect(screen.queryByText('Demo mode')).toBeNull();
  });

  it('marks demo mode', async () => {
    await shell({ operations: { getShopSettings: async () => ({ ...shopSettings, demoMode: true }) } });
    expect(await screen.findByText('Demo mode')).toBeTruthy();
  });

  it('offers staff access when sign-in is off and opens the Staff screen', async () => {
    await shell({ commands: { session_status: async () => null } });
    const profile = screen.getByRole('button', { name: 'Open staff' });
    expect(profile.textContent).toBe('TStaff accessSign-in not required');
    fireEvent.click(profile);
    expect(window.location.hash).toBe('#/staff');
  });

  it('asks for sign-in when it is required and no session is known', async () => {
    const { invoke } = await shell({
      operations: { getShopSettings: async () => ({ ...shopSettings, loginEnabled: true }), listStaff: async () => [] },
    });
    const profile = await screen.findByRole('button', { name: 'Sign in' });
    expect(within(profile).getByText('Required to make changes')).toBeTruthy();
    // session_status is not built into this fake: its failure leaves the no-session form.
    expect(invoke).toHaveBeenCalledWith('session_status', {});
    fireEvent.click(profile);
    expect(await screen.findByRole('dialog', { name: 'Staff sign-in' })).toBeTruthy();
  });

  it('follows a saved sign-in setting at once, asking the desktop for the session again', async () => {
    let stored = { ...shopSettings };
    const { invoke } = await shell({
      hash: '#/settings?panel=staff',
      operations: {
        getShopSettings: async () => stored,
        updateShopSettings: async ([changes]) => (stored = { ...stored, ...(changes as typeof stored) }),
      },
      commands: {
        session_status: async () => null,
        runtime_information: async () => ({
          version: '1.0.0',
          dataDirectory: '/shop',
          databasePath: '/shop/tolvane.sqlite3',
          attachmentsDirectory: '/shop/attachments',
          backupDirectory: '/shop/backups',
          exportDirectory: '/shop/exports',
          importDirectory: '/shop/imports',
          logsDirectory: '/shop/logs',
          schemaVersion: 10,
        }),
      },
    });
    const sessionQuestions = () => invoke.mock.calls.filter(([command]) => command === 'session_status').length;
    // The Settings screen is fetched on first use, which a busy machine may take seconds over.
    const requireLogin = await screen.findByRole('switch', { name: 'Require staff login' });
    expect(screen.getByRole('button', { name: 'Open staff' })).toBeTruthy();
    const askedBefore = sessionQuestions();

    fireEvent.click(requireLogin);
    fireEvent.click(screen.getByRole('button', { name: 'Save login preference' }));
    const profile = await screen.findByRole('button', { name: 'Sign in' });
    expect(profile.textContent).toBe('Sign inRequired to make changes');
    expect(sessionQuestions()).toBe(askedBefore + 1);
  });

  it('shows the signed-in member with initials of the first two words and the role label', async () => {
    await shell({
      operations: { getShopSettings: async () => ({ ...shopSettings, loginEnabled: true }) },
      commands: {
        session_status: async () => ({ staffId: 's1', displayName: 'mary ann smith', role: 'owner_admin', signedInAt: '2025-03-05T09:00:00.000Z' }),
      },
    });
    const profile = await screen.findByRole('button', { name: 'Signed in staff member' });
    expect(profile.textContent).toBe('MAmary ann smithOwner / Admin');
  });
});

describe('appearance', () => {
  it('starts from the stored choice, toggles the root theme and keeps the choice', async () => {
    window.localStorage.setItem('tolvane.appearance', 'dark');
    await shell();
    expect(document.documentElement.dataset.theme).toBe('dark');
    expect(document.documentElement.style.colorScheme).toBe('dark');
    fireEvent.click(screen.getByRole('button', { name: 'Use light appearance' }));
    expect(document.documentElement.dataset.theme).toBe('light');
    expect(window.localStorage.getItem('tolvane.appearance')).toBe('light');
    expect(screen.getByRole('button', { name: 'Use dark appearance' })).toBeTruthy();
  });

  it('tells the desktop shell each appearance it shows, for the first frame of the next start', async () => {
    window.localStorage.setItem('tolvane.appearance', 'dark');
    const { invoke } = await shell({ commands: { remember_appearance: async () => null } });
    const remembered = () =>
      invoke.mock.calls.filter(([command]) => command === 'remember_appearance').map(([, args]) => args.appearance);
    expect(remembered().at(-1)).toBe('dark');
    fireEvent.click(screen.getByRole('button', { name: 'Use light appearance' }));
    expect(remembered().at(-1)).toBe('light');
  });

  it('follows an appearance applied to the root elsewhere, as the Settings screen does', async () => {
    window.localStorage.setItem('tolvane.appearance', 'light');
    await shell();
    document.documentElement.dataset.theme = 'dark';
    expect(await screen.findByRole('button', { name: 'Use light appearance' })).toBeTruthy();
    expect(window.localStorage.getItem('tolvane.appearance')).toBe('dark');
  });

  it('keeps the appearance the desktop shell opened the page in, from the start screen on, when nothing is stored', async () => {
    // What the shell's start-up script does before any of the page loads.
    document.documentElement.dataset.theme = 'dark';
    const shown: (string | undefined)[] = [];
    const observer = new MutationObserver(() => shown.push(document.documentElement.dataset.theme));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    renderApp();
    expect(screen.getByRole('status').textContent).toBe('Opening Tolvane…');
    await screen.findByRole('complementary', { name: 'Primary' });
    observer.disconnect();
    expect(shown.filter((theme) => theme !== 'dark')).toEqual([]);
    expect(document.documentElement.dataset.theme).toBe('dark');
    expect(screen.getByRole('button', { name: 'Use light appearance' })).toBeTruthy();
  });

  it('ignores a stored value that is neither light nor dark', async () => {
    window.localStorage.setItem('tolvane.appearance', 'sepia');
    await shell();
    // jsdom reports no system preference for dark, so the light appearance applies.
    expect(document.documentElement.dataset.theme).toBe('light');
  });
});

describe('opening the command palette', () => {
  it.each([
    ['Ctrl+K', { ctrlKey: true, key: 'k' }],
    ['Ctrl+Shift+K', { ctrlKey: true, shiftKey: true, key: 'K' }],
  ])('%s opens it; Escape closes it and gives the focus back', async (_name, keys) => {
    await shell();
    const trigger = screen.getByRole('button', { name: /Search clients, pets, appointments/ });
    trigger.focus();
    const event = new KeyboardEvent('keydown', { ...keys, bubbles: true, cancelable: true });
    act(() => {
      document.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(true);
    // Its code is fetched once the shell is up, which a busy machine may still be doing.
    expect(await screen.findByRole('dialog', { name: 'Search Tolvane' })).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Search Tolvane' })).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  it('opens from the top-bar trigger', async () => {
    await shell();
    fireEvent.click(screen.getByRole('button', { name: /Search clients, pets, appointments/ }));
    expect(await screen.findByRole('dialog', { name: 'Search Tolvane' })).toBeTruthy();
  });
});
