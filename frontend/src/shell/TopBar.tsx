import { Bell, Moon, Search, Sun } from 'lucide-react';
import { useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { IconButton } from '../components/IconButton';
import { useAsyncData } from '../repository/useAsyncData';
import { useRepository } from '../repository/TolvaneProvider';
import { ProfileButton } from './ProfileButton';
import { screenTitle } from './sidebarEntries';
import { StaffSignInDialog } from './StaffSignInDialog';
import type { Appearance } from './useAppearance';
import type { StaffSessionState } from './useStaffSession';

interface TopBarProps {
  appearance: Appearance;
  onToggleAppearance: () => void;
  onOpenSearch: () => void;
  staffSession: StaffSessionState;
}

export function TopBar({ appearance, onToggleAppearance, onOpenSearch, staffSession }: TopBarProps) {
  const { repository } = useRepository();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const { session, setSession, accessRevision } = staffSession;
  // Loaded once per repository and again after each staff access change, so
  // the profile button follows the sign-in setting as soon as it is saved.
  const settings = useAsyncData(() => repository.getShopSettings(), [repository], [accessRevision]).data;
  const [signingIn, setSigningIn] = useState(false);
  const other = appearance === 'light' ? 'dark' : 'light';

  return (
    <header className="topbar">
      <p className="topbar__location">
        <span className="topbar__context" title={settings?.shopName ?? 'Tolvane'}>
          {settings?.shopName ?? 'Tolvane'}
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
        {settings?.demoMode === true && (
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
          loginEnabled={settings?.loginEnabled ?? false}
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
