import { Suspense, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Outlet, useLocation } from 'react-router-dom';
import type { CommandPaletteProps } from './CommandPalette';
import { lazyScreen } from './lazyScreen';
import { ScreenBoundary } from './ScreenBoundary';
import type { ShellLayoutContext } from './shellLayoutContext';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';
import { useAppearance } from './useAppearance';
import { anyDialogOpen } from '../components/dialogStack';
import { focusNewScreen } from '../components/focusAfterAction';
import { isShortcut } from '../helpers/pressedKey';

// The search is not part of the first screen: its code is fetched once the
// shell is up, so a Ctrl+K finds it in; one pressed sooner opens the palette
// as its code arrives, never behind a suspended reveal React would hold back.
const CommandPalette = lazyScreen<CommandPaletteProps>(() => import('./CommandPalette').then(({ CommandPalette: palette }) => ({ default: palette })));

/** The frame around every screen: sidebar, top bar, the routed screen and the command palette. */
export function AppShell() {
  const { appearance, toggleAppearance } = useAppearance();
  const { pathname } = useLocation();
  const [searchOpen, setSearchOpen] = useState(false);
  const openGlobalSearch = useCallback(() => {
    void CommandPalette.preload().then(() => setSearchOpen(true));
  }, []);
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
        if (!anyDialogOpen()) openGlobalSearch();
      }
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [openGlobalSearch]);
  useEffect(() => {
    void CommandPalette.preload();
  }, []);

  // A button that opens another screen goes with the screen it was on: the new screen's heading takes the keyboard.
  const shownPath = useRef(pathname);
  useEffect(() => {
    if (pathname === shownPath.current) return;
    shownPath.current = pathname;
    focusNewScreen();
  }, [pathname]);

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
      {searchOpen && (
        <Suspense fallback={null}>
          <CommandPalette onClose={closeGlobalSearch} />
        </Suspense>
      )}
    </div>
  );
}
