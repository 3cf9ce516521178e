import { Bell, Moon, Search, Sun } from 'lucide-react';
import { useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { IconButton } from '../components/IconButton';
import { ProfileButton } from './ProfileButton';
import { useShopState } from './ShopState';
import { screenTitle } from './sidebarEntries';
import { StaffSignInDialog } from './StaffSignInDialog';
import type { Appearance } from './useAppearance';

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
        <span className="topbar__context" title={settings.shopName}>
          {settings.shopName}
        </span>
        <span className="topbar__separator" aria-hidden="true">
          /
        </span>
        <strong className="topbar__title">{screenTitle(pathname)}</strong>
      </p>
      <div className="topbar__actions">
        <button type="button" className="global-search-trigger" onClick={onOpenSearch}>
          <Search size={15} aria-hidden="true" />
          <span className="global-search-trigger__text">Search clients, pets, appointments…</span>
          <kbd>Ctrl K</kbd>
        </button>
        {settings.demoMode && (
          <span className="demo-indicator">
            <span className="demo-indicator__dot" aria-hidden="true" />
            Demo mode
          </span>
        )}
        <IconButton label={`Use ${other} appearance`} tone="quiet" onClick={onToggleAppearance}>
          {appearance === 'light' ? <Moon size={17} aria-hidden="true" /> : <Sun size={17} aria-hidden="true" />}
        </IconButton>
        <IconButton label="Open messages" tone="quiet" className="notification-button" onClick={() => navigate('/messages')}>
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
        <StaffSignInDialog
          onClose={() => setSigningIn(false)}
          onSignedIn={(signedIn) => {
            setSession(signedIn);
            setSigningIn(false);
          }}
        />
      )}
    </header>
  );
}
