// @vitest-environment jsdom
import { act, fireEvent, render, screen } from '@testing-library/react';
import { lazy, useState, type ComponentType } from 'react';
import { Link, Outlet, Route, Routes, useLocation } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import { AppRouter } from './AppRouter';
import { ScreenBoundary } from './ScreenBoundary';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

describe('ScreenBoundary', () => {
  it('shows the loading panel while a screen is fetched, then the screen', async () => {
    const chunk = deferred<{ default: ComponentType }>();
    const Screen = lazy(() => chunk.promise);
    render(
      <ScreenBoundary resetKey="/settings">
        <Screen />
      </ScreenBoundary>,
    );
    expect(screen.getByRole('status').textContent).toBe('Opening Tolvane…');
    await act(async () => chunk.resolve({ default: () => <h1>Settings</h1> }));
    expect(screen.getByRole('heading', { name: 'Settings' })).toBeTruthy();
  });

  it('puts the loading panel in place of the screen left through a link until the next one is fetched', async () => {
    const chunk = deferred<{ default: ComponentType }>();
    const Settings = lazy(() => chunk.promise);
    function Frame() {
      const { pathname } = useLocation();
      return (
        <>
          <Link to="/settings">Settings</Link>
          <ScreenBoundary resetKey={pathname}>
            <Outlet />
          </ScreenBoundary>
        </>
      );
    }
    window.history.replaceState(null, '', '#/');
    render(
      <AppRouter>
        <Routes>
          <Route element={<Frame />}>
            <Route index element={<h1>Dashboard</h1>} />
            <Route path="/settings" element={<Settings />} />
          </Route>
        </Routes>
      </AppRouter>,
    );
    fireEvent.click(screen.getByRole('link', { name: 'Settings' }));
    expect(screen.getByRole('status').textContent).toBe('Opening Tolvane…');
    expect(screen.queryByRole('heading', { name: 'Dashboard' })).toBeNull();
    await act(async () => chunk.resolve({ default: () => <h1>Settings</h1> }));
    expect(screen.getByRole('heading', { name: 'Settings' })).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('says a screen that cannot be fetched failed, and clears when the address changes', async () => {
    const chunk = deferred<{ default: ComponentType }>();
    const Broken = lazy(() => chunk.promise);
    vi.spyOn(console, 'error').mockImplementation(() => {}); // React reports the caught failure.
    let go: (path: string) => void = () => {};
    function Frame() {
      const [path, setPath] = useState('/settings');
      go = setPath;
      return <ScreenBoundary resetKey={path}>{path === '/settings' ? <Broken /> : <h1>Dashboard</h1>}</ScreenBoundary>;
    }
    render(<Frame />);
    await act(async () => chunk.reject(new TypeError('Failed to fetch dynamically imported module')));
    expect(screen.getByRole('alert').textContent).toContain('Tolvane could not load this screen.');
    expect(screen.getByRole('button', { name: 'Reload Tolvane' })).toBeTruthy();
    act(() => go('/'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('heading', { name: 'Dashboard' })).toBeTruthy();
  });
});
