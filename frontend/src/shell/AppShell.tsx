import { useCallback, useLayoutEffect, useMemo, useState } from 'react';
import { Outlet, useLocation } from 'react-router-dom';
import { CommandPalette } from './CommandPalette';
import { ScreenBoundary } from './ScreenBoundary';
import type { ShellLayoutContext } from './shellLayoutContext';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';
import { useAppearance } from './useAppearance';
import { anyDialogOpen } from '../components/dialogStack';
import { isShortcut } from '../helpers/pressedKey';

/** The frame around every screen: sidebar, top bar, the routed screen and the command palette. */
export function AppShell() {
  const { appearance, toggleAppearance } = useAppearance();
  const { pathname } = useLocation();
  const [searchOpen, setSearchOpen] = useState(false);
  const openGlobalSearch = useCallback(() => setSearchOpen(true), []);
  const closeGlobalSearch = useCallback(() => setSearchOpen(false), []);
  const layoutContext = useMemo<ShellLayoutContext>(() => ({ openGlobalSearch }), [openGlobalSearch]);

  // Listening from the commit that draws the shell, so a Ctrl+K pressed as
  // soon as it shows is never lost to a passive effect still waiting to run.
  // Over an open dialog (a half-filled booking, a form) the search stays
  // closed: a result would leave the screen and throw the dialog's choices away.
  useLayoutEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isShortcut(event, 'k')) {
        event.preventDefault();
        if (!anyDialogOpen()) setSearchOpen(true);
      }
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);

  return (
    <div className="app-shell">
      <Sidebar />
      <div className="app-shell__workspace">
        <TopBar appearance={appearance} onToggleAppearance={toggleAppearance} onOpenSearch={openGlobalSearch} />
        <main className="app-content" id="main-content">
          <ScreenBoundary resetKey={pathname}>
            <Outlet context={layoutContext} />
          </ScreenBoundary>
        </main>
      </div>
      <CommandPalette open={searchOpen} onClose={closeGlobalSearch} />
    </div>
  );
}
