import { Bell, Moon, Search, Sun } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { IconButton } from '../components/IconButton';
import { TruncatedText } from '../components/TruncatedText';
import { ProfileButton } from './ProfileButton';
import { useShopState } from './ShopState';
import { screenTitle } from './sidebarEntries';
import type { Appearance } from './useAppearance';

// Fetched the first time someone signs in, so the page's first load does not carry it.
const StaffSignInDialog = lazy(() => import('./StaffSignInDialog').then(({ StaffSignInDialog: dialog }) => ({ default: dialog })));

interface TopBarProps {
  appearance: Appearance;
  onToggleAppearance: () => void;
  onOpenSearch: () => void;
}

export function TopBar({ appearance, onToggleAppearance, onOpenSearch }: TopBarProps) {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  // The shell's settings and session: the shop name and the profile button follow every change.
  const { settings, session, setSession } = useShopState();
  const [signingIn, setSigningIn] = useState(false);
  const other = appearance === 'light' ? 'dark' : 'light';

  return (
    <header className="topbar">
      <p className="topbar__location">
        <TruncatedText className="topbar__context" text={settings.shopName} />
        <span className="topbar__separator" aria-hidden="true">
          /
        </span>
        <strong className="topbar__title">{screenTitle(pathname)}</strong>
      </p>
      <div className="topbar__actions">
        <button type="button" className="global-search-trigger" onClick={onOpenSearch}>
          <Search size={15} aria-hidden="true" />
          <TruncatedText className="global-search-trigger__text" text="Search clients, pets, appointments…" />
          <kbd>Ctrl K</kbd>
        </button>
        {settings.demoMode && (
          <span className="demo-indicator">
            <span className="demo-indicator__dot" aria-hidden="true" />
            Demo mode
          </span>
        )}
        <IconButton label={`Use ${other} appearance`} onClick={onToggleAppearance}>
          {appearance === 'light' ? <Moon size={17} aria-hidden="true" /> : <Sun size={17} aria-hidden="true" />}
        </IconButton>
        <IconButton label="Open messages" className="notification-button" onClick={() => navigate('/messages')}>
          <Bell size={17} aria-hidden="true" />
        </IconButton>
        <ProfileButton
          loginEnabled={settings.loginEnabled}
          session={session}
          onOpenStaff={() => navigate('/staff')}
          onSignIn={() => setSigningIn(true)}
        />
      </div>
      {signingIn && (
        <Suspense fallback={null}>
          <StaffSignInDialog
            onClose={() => setSigningIn(false)}
            onSignedIn={(signedIn) => {
              setSession(signedIn);
              setSigningIn(false);
            }}
          />
        </Suspense>
      )}
    </header>
  );
}
