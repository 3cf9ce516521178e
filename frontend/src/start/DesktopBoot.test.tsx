// @vitest-environment jsdom
import { render, screen, waitFor } from '@testing-library/react';
import { HashRouter } from 'react-router-dom';
import { describe, expect, it } from 'vitest';
import { renderApp, repositoryCalls, shopSettings } from '../test/renderApp';
import { AppRoot } from './AppRoot';

describe('start-up in the desktop shell', () => {
  it('asks for the shop settings once, then shows the application shell', async () => {
    const { invoke } = renderApp();
    expect(screen.getByRole('status').textContent).toBe('Opening Tolvane…');
    expect(await screen.findByRole('complementary', { name: 'Primary' })).toBeTruthy();
    expect(screen.queryByText('Opening Tolvane…')).toBeNull();
    // The top bar asks again for its own use; start-up itself asked first, without arguments.
    expect(repositoryCalls(invoke)[0]).toEqual({ operation: 'getShopSettings', args: [] });
  });

  it('opens the shell and asks for the dashboard on the settings start-up read, without waiting for their second read', async () => {
    // Start-up's read (twice, in strict mode, in one task) is answered; every later read never is.
    let startUpOver = false;
    const { invoke } = renderApp({
      operations: {
        getShopSettings: () => {
          if (startUpOver) return new Promise(() => {});
          setTimeout(() => (startUpOver = true));
          return Promise.resolve(shopSettings);
        },
      },
    });
    expect(await screen.findByRole('complementary', { name: 'Primary' })).toBeTruthy();
    expect(screen.getByText('Bubbles & Bows')).toBeTruthy();
    await waitFor(() => expect(repositoryCalls(invoke).map(({ operation }) => operation)).toContain('listAppointments'));
  });

  it('keeps a fresh shop on the first-run screen without the shell', async () => {
    renderApp({ operations: { getShopSettings: async () => ({ ...shopSettings, firstRunComplete: false }) } });
    // The setup screen is a chunk of its own, fetched (and here transformed) on first use.
    expect(await screen.findByRole('heading', { name: 'Set up your shop' })).toBeTruthy();
    expect(screen.queryByRole('complementary', { name: 'Primary' })).toBeNull();
  });

  it.each([
    ['the native sentence', () => Promise.reject('Tolvane could not open the shop database file.'), 'Tolvane could not open the shop database file.'],
    ['its own sentence for a silent failure', () => Promise.reject(undefined), 'Tolvane could not open the shop database.'],
  ])('shows %s in the failure panel and no routes', async (_case, getShopSettings, sentence) => {
    renderApp({ operations: { getShopSettings } });
    const alert = await screen.findByRole('alert');
    expect(alert.className).toContain('loading-panel');
    expect(alert.textContent).toBe(sentence);
    expect(screen.queryByRole('navigation')).toBeNull();
  });

  it('shows stored text as text, never as markup', async () => {
    const { view } = renderApp({
      operations: { getShopSettings: async () => ({ ...shopSettings, shopName: '<img src=x onerror="alert(1)">Shop' }) },
    });
    expect(await screen.findByText('<img src=x onerror="alert(1)">Shop')).toBeTruthy();
    expect(view.container.querySelector('img')).toBeNull();
  });
});

describe('start-up in a plain browser', () => {
  it('opens the application shell on the demo shop without calling anything native', async () => {
    render(
      <HashRouter>
        <AppRoot />
      </HashRouter>,
    );
    expect(screen.getByRole('status').textContent).toBe('Opening Tolvane…');
    expect(await screen.findByRole('complementary', { name: 'Primary' })).toBeTruthy();
    expect(await screen.findByText('Demo mode')).toBeTruthy();
    expect(screen.getByText('Mossgate Grooming Co.')).toBeTruthy();
    expect(window.__TOLVANE_BRIDGE__).toBeUndefined();
  });
});
